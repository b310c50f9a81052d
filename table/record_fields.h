// The fields of a table's current record, as the key and formula code sees
// them.
//
// TableFile implements this interface; Formula, KeyInfo and the index
// builder work on it, so they need no knowledge of the table's file. Field
// numbers are 1-based. RawField gives the field's bytes exactly as stored in
// the record buffer (fixed length, nothing trimmed); the view stays valid
// until the next record is read or the buffer changes.
#ifndef TABLE_RECORD_FIELDS_H_
#define TABLE_RECORD_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "table/error_sink.h"

namespace table {

// One field of the table, from its descriptor.
struct FieldInfo {
  std::string name;  // the descriptor's name up to its NUL, trailing blanks removed
  char type = ' ';   // 'C', 'N', 'D', 'L', 'M', ... (field_types.h) or whatever else the file holds
  int length = 0;    // bytes in the record
  int decimals = 0;  // decimal count (numeric fields)
  int offset = 0;    // byte offset within the record; the first field is at 1
  uint8_t flags = 0;  // descriptor flags: system, nullable, binary, autoincrement
  uint32_t autoincrement_next = 0;
  uint8_t autoincrement_step = 0;
  // The field's bits in _NullFlags (Visual FoxPro), -1 for none.
  int null_bit = -1;
  int length_bit = -1;  // V and Q: set when the value is shorter than the field
  bool operator==(const FieldInfo&) const = default;
};

class RecordFields {
 public:
  virtual ~RecordFields() = default;

  virtual int FieldCount() const = 0;
  // The number of the field called `name` once upper-cased with trailing
  // blanks removed, compared exactly with the stored names (a name stored
  // in lower case is never found); 0 when there is none.
  virtual int FieldIndex(std::string_view name) const = 0;
  // REQUIRES: 1 <= number <= FieldCount().
  virtual const FieldInfo& Field(int number) const = 0;
  // The field's bytes in the current record. REQUIRES: 1 <= number <= FieldCount().
  virtual std::string_view RawField(int number) const = 0;

  // Record access for building an index over the whole table.
  virtual int32_t RecordCount() const = 0;
  // The record in the buffer (0 = none).
  virtual int32_t CurrentRecord() const = 0;
  // Reads record n (1 <= n <= RecordCount()) by its physical position into
  // the record buffer, ignoring any index; false after a reported failure.
  virtual bool ReadRecordAt(int32_t n) = 0;

  // Where failures met while evaluating keys are reported.
  virtual ErrorSink& sink() = 0;
};

}  // namespace table

#endif  // TABLE_RECORD_FIELDS_H_
