// The table (.DBF) formats of the dBase, FoxBASE, FoxPro and Visual FoxPro
// families, and the dBase III memo (.DBT) block 0, as pure functions over
// bytes. No I/O here.
//
// Table header, 32 bytes at offset 0 (little-endian):
//   OFFSET  SIZE  DESCRIPTION
//      0      1   version: names the dialect and its memo file (kVersions)
//      1      3   date of last update: year - 1900, month, day (FoxPro: a
//                 year byte below 80 is 2000 on)
//      4      4   number of records
//      8      2   header length: offset of the first record
//     10      2   record length, the deletion flag byte included
//     12     16   reserved, transaction and encryption flags, kept as read
//     28      1   table flags: 01h a structural index (.MDX, .CDX) exists,
//                 02h (Visual FoxPro) a memo file exists, 04h a database table
//     29      1   language driver (code page mark)
//     30      2   reserved
// dBase 7 (version 04h, 8Ch) follows it with 36 more bytes:
//     32     32   language driver name
//     64      4   reserved
// Field descriptors follow (at offset 32, dBase 7 at 68), ended by a 0Dh.
// dBase III, IV, FoxBASE and FoxPro descriptors, 32 bytes:
//   OFFSET  SIZE  DESCRIPTION
//      0     11   field name, ended by a NUL
//     11      1   type (field_types.h); other letters are kept as bytes
//     12      4   FoxPro: the field's offset in the record (not trusted)
//     16      1   field length
//     17      1   decimal count; for C (Clipper, FoxPro) the high byte of
//                 the length
//     18      1   field flags (Visual FoxPro): 01h system field, 02h
//                 nullable, 04h binary, 0Ch autoincrement
//     19      4   autoincrement: the next value
//     23      1   autoincrement: the step
//     24      8   reserved (dBase IV: byte 31 is the production index flag)
// dBase 7 descriptors, 48 bytes:
//      0     32   field name, ended by a NUL
//     32      1   type
//     33      1   field length
//     34      1   decimal count
//     35      2   reserved
//     37      1   production index flag
//     38      2   reserved
//     40      4   autoincrement: the next value
//     44      4   reserved
// Visual FoxPro keeps 263 more bytes after the 0Dh: the backlink, the path
// of the database the table belongs to (zeros when none). dBase 7 may keep
// field properties there. Every header byte is written back as read, but
// for the version, date and count (EncodeHeaderUpdate) and the
// autoincrement counters (EncodeAutoincrementNext).
//
// Records follow at the header length, byte 0 of each the deletion flag
// ("*" deleted, blank live), then one 1Ah byte.
//
// Visual FoxPro's null bits: the system field _NullFlags (type 0) holds one
// bit per nullable field and one per V or Q field, given out in field order
// from bit 0 of its first byte (a V or Q field takes its length bit first,
// then its null bit). A set null bit: the field is null. A set length bit:
// the value is shorter than the field, its length in the field's last byte.
//
// dBase III memo file: 512-byte blocks; block 0 starts with the next free
// block number (32-bit), the rest of it zeros when this program writes it.
// A memo text fills consecutive blocks from its first one and ends at a 1Ah.
#ifndef TABLE_TABLE_FORMAT_H_
#define TABLE_TABLE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "table/byte_order.h"
#include "table/memo_format.h"
#include "table/record_fields.h"

namespace table {

using ByteView = std::span<const uint8_t>;

constexpr size_t kTableHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kFieldNameSize = 11;
constexpr size_t kTypeOffset = 11;
constexpr size_t kFieldLengthOffset = 16;
constexpr size_t kDecimalsOffset = 17;
constexpr size_t kFieldFlagsOffset = 18;
constexpr size_t kAutoincrementNextOffset = 19;
constexpr size_t kAutoincrementStepOffset = 23;
constexpr size_t kVersionOffset = 0;
constexpr size_t kDateOffset = 1;
constexpr size_t kCountOffset = 4;
constexpr size_t kHeaderLengthOffset = 8;
constexpr size_t kRecordLengthOffset = 10;
constexpr size_t kTableFlagsOffset = 28;
constexpr size_t kLanguageDriverOffset = 29;
constexpr size_t kHeaderUpdateSize = 1 + 3 + 4;  // version, date, record count
// The smallest header: 32 header bytes, one descriptor and the terminator.
constexpr size_t kMinHeaderLength = kTableHeaderSize + kDescriptorSize + 1;
constexpr uint8_t kVersionNoMemo = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;
constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kDeletedFlag = '*';
constexpr uint8_t kLiveFlag = ' ';

// Table flags (header byte 28).
constexpr uint8_t kTableHasStructuralIndex = 0x01;
constexpr uint8_t kTableHasMemo = 0x02;

// Field flags (descriptor byte 18).
constexpr uint8_t kFieldSystem = 0x01;
constexpr uint8_t kFieldNullable = 0x02;
constexpr uint8_t kFieldBinary = 0x04;
constexpr uint8_t kFieldAutoincrement = 0x08;

// dBase 7's header and descriptors.
constexpr size_t kDbase7LanguageNameSize = 32;
constexpr size_t kDbase7HeaderSize = kTableHeaderSize + kDbase7LanguageNameSize + 4;
constexpr size_t kDbase7DescriptorSize = 48;
constexpr size_t kDbase7FieldNameSize = 32;
constexpr size_t kDbase7TypeOffset = 32;
constexpr size_t kDbase7LengthOffset = 33;
constexpr size_t kDbase7DecimalsOffset = 34;
constexpr size_t kDbase7AutoincrementNextOffset = 40;

// Visual FoxPro's backlink after the descriptors' 0Dh.
constexpr size_t kBacklinkSize = 263;

constexpr size_t kMemoBlockSize = 512;
constexpr uint8_t kMemoEnd = 0x1A;
// A memo text is written with two end bytes, 1Ah 1Ah.
constexpr int64_t kMemoEndMarkSize = 2;
constexpr size_t kMemoFieldWidth = 10;

// The families of table files this program reads.
enum class Dialect {
  kDbase3,        // dBase III and everything that writes its header (Clipper, shapefiles)
  kDbase4,        // dBase IV and V
  kDbase7,        // dBase 7: long names, 48-byte descriptors
  kFoxBase,       // FoxBASE
  kFoxPro,        // FoxPro 2
  kVisualFoxPro,  // Visual FoxPro: nulls, binary types, the backlink
};

// The memo file a table comes with: MemoKind, in memo_format.h.

// What a version byte says.
struct VersionInfo {
  uint8_t version;
  Dialect dialect;
  MemoKind memo;  // for Visual FoxPro the memo file is told by table flag 02h
  const char* name;
};

// The row of `version` in the table of known version bytes; nullptr for a
// byte this program does not know.
const VersionInfo* FindVersion(uint8_t version);
// Whether this program may write tables of `dialect` (dBase 7 is read only).
bool DialectWritable(Dialect dialect);
// ".MDX" or ".CDX": the structural index file of a dialect.
const char* StructuralIndexExtension(Dialect dialect);

// What the table header and its descriptors say.
struct TableHeader {
  uint8_t version = 0;
  Dialect dialect = Dialect::kDbase3;
  MemoKind memo_kind = MemoKind::kNone;
  const char* dialect_name = "";
  bool has_memo = false;
  int year = 0;  // full year (stored byte + 1900)
  int month = 0;
  int day = 0;
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  uint8_t table_flags = 0;
  uint8_t language_driver = 0;
  size_t descriptors_at = kTableHeaderSize;  // offset of the first descriptor
  size_t descriptor_size = kDescriptorSize;
  std::vector<FieldInfo> fields;
  int null_flags_field = 0;  // the number (1-based) of the _NullFlags field; 0 for none

  bool has_structural_index() const { return (table_flags & kTableHasStructuralIndex) != 0; }
  // The offset in the header of field i's descriptor (0-based).
  size_t DescriptorAt(size_t i) const { return descriptors_at + i * descriptor_size; }
};

// Why a header was refused.
enum class HeaderProblem {
  kNone,
  kShort,       // fewer bytes than the header says it has
  kVersion,     // a version byte this program does not know
  kLength,      // header length below the smallest table header
  kNoFields,    // no field descriptor before the 0Dh
  kFieldsLong,  // 1 + the field lengths exceed the record length
};

// Decodes the first 32 bytes: enough to know the header length. REQUIRES:
// in.size() >= kTableHeaderSize.
TableHeader DecodeHeaderStart(ByteView in);
// Decodes the whole header area (`in` holds at least header_length bytes,
// or fewer for kShort). Fields run up to the first descriptor that starts
// with 0Dh or to the last whole descriptor before the header's last byte.
HeaderProblem DecodeTableHeader(ByteView in, TableHeader* out);
// Decodes one field descriptor of `dialect` (kDbase7: 48 bytes, else 32)
// into *out; the offset in the record and the null bits are the table's
// to set. REQUIRES: `in` holds the descriptor's bytes.
void DecodeFieldDescriptor(ByteView in, Dialect dialect, FieldInfo* out);
// Writes an autoincrement field's next value into its descriptor.
// REQUIRES: `descriptor` holds the descriptor's bytes.
void EncodeAutoincrementNext(Dialect dialect, uint32_t next, uint8_t* descriptor);
// Writes version, date and count into the first 8 header bytes (the year
// as the version's dialect keeps it).
// REQUIRES: out has kHeaderUpdateSize bytes; 1900 <= year <= 2155.
void EncodeHeaderUpdate(uint8_t version, int year, int month, int day, uint32_t count,
                        uint8_t* out);

// Encodes block 0 of a memo file with the next free block number.
// REQUIRES: out has kMemoBlockSize bytes.
void EncodeMemoHeader(uint32_t next_free, uint8_t* out);

}  // namespace table

#endif  // TABLE_TABLE_FORMAT_H_
