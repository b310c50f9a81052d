// New, empty tables from a field list, and the bytes of a table's header.
//
// The field list names each field and its type, separated by commas:
//
//   NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, ACTIVE L, NOTES M
//
// Blanks around the parts are free; names and type letters in any case
// (names are stored upper-cased). C takes a length 1-254, N a length 1-19
// and decimals 0-15 that leave room for the point and a digit before it
// (decimals <= length - 2); D (8), L (1) and M (10) have fixed lengths and
// take none. Names have 1-10 letters, digits and "_", a letter first, and
// appear once (letter case ignored); a table has 1-128 fields and records
// of at most 4000 bytes, the deletion flag included.
//
// Failures are platform::Status values: kInvalidArgument (number
// kErrorFieldList) with a text naming the field and what is wrong, or the
// I/O code of the file system.
#ifndef TABLE_TABLE_CREATE_H_
#define TABLE_TABLE_CREATE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/status.h"
#include "table/record_fields.h"

namespace table {

constexpr int kErrorFieldList = 910;  // a field list that does not make a table
constexpr int kMaxFields = 128;
constexpr int kMaxRecordLength = 4000;
constexpr int kMaxFieldNameLength = 10;
constexpr int kMaxCharacterLength = 254;
constexpr int kMaxNumericLength = 19;
constexpr int kMaxNumericDecimals = 15;

// Reads a field list; offsets of the fields are set (the first at 1).
platform::StatusOr<std::vector<FieldInfo>> ParseFieldList(std::string_view list);

// Checks fields (from a list or from another table's header) against the
// rules above; the same texts as ParseFieldList.
platform::Status CheckFields(const std::vector<FieldInfo>& fields);

// The header of a table with `fields` (offsets set) and `count` records,
// dated `date`, up to and with its 0Dh: 32 + 32 * fields + 1 bytes.
std::vector<uint8_t> EncodeNewHeader(const std::vector<FieldInfo>& fields, uint32_t count,
                                     platform::Date date);

// The name of the memo file beside the table `table_path`, as TableFile
// looks for it: a ".DBF" extension's last letter becomes T in its case;
// any other extension (or none) is replaced by ".DBT".
std::string MemoPathFor(const std::string& table_path);

// Creates the table `path` (".DBF" added when the name has no extension)
// with no records, and its memo file (".DBT") when a field is a memo.
// Refuses (kIoFileExists) when either file exists, in any case. *made gets
// the table's path.
platform::Status CreateTable(platform::FileSystem& files, platform::Clock& clock,
                             const std::string& path, std::string_view list, std::string* made);

}  // namespace table

#endif  // TABLE_TABLE_CREATE_H_
