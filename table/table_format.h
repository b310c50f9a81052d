// The dBase III table (.DBF) and memo (.DBT) formats, as pure functions
// over bytes. No I/O here.
//
// Table header, 32 bytes at offset 0 (little-endian):
//   OFFSET  SIZE  DESCRIPTION
//      0      1   version: 03h no memo file, 83h with a memo file
//      1      3   date of last update: year - 1900, month, day
//      4      4   number of records
//      8      2   header length: offset of the first record
//     10      2   record length, the deletion flag byte included
//     12     20   not used, kept as read
// Field descriptors follow at offset 32, 32 bytes each, ended by a 0Dh:
//   OFFSET  SIZE  DESCRIPTION
//      0     11   field name, ended by a NUL
//     11      1   type: C, N, D, L, M (others are kept as bytes)
//     12      4   not used (kept as read on disk)
//     16      1   field length
//     17      1   decimal count
//     18     14   not used
// Records follow at the header length, byte 0 of each the deletion flag
// ("*" deleted, blank live), then one 1Ah byte.
//
// Memo file: 512-byte blocks; block 0 starts with the next free block
// number (32-bit), the rest of it zeros when this program writes it. A memo
// text fills consecutive blocks from its first one and ends at a 1Ah.
#ifndef TABLE_TABLE_FORMAT_H_
#define TABLE_TABLE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "table/byte_order.h"
#include "table/record_fields.h"

namespace table {

using ByteView = std::span<const uint8_t>;

constexpr size_t kTableHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kFieldNameSize = 11;
constexpr size_t kTypeOffset = 11;
constexpr size_t kFieldLengthOffset = 16;
constexpr size_t kDecimalsOffset = 17;
constexpr size_t kVersionOffset = 0;
constexpr size_t kDateOffset = 1;
constexpr size_t kCountOffset = 4;
constexpr size_t kHeaderLengthOffset = 8;
constexpr size_t kRecordLengthOffset = 10;
constexpr size_t kHeaderUpdateSize = 1 + 3 + 4;  // version, date, record count
// The smallest header: 32 header bytes, one descriptor and the terminator.
constexpr size_t kMinHeaderLength = kTableHeaderSize + kDescriptorSize + 1;
constexpr uint8_t kVersionNoMemo = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;
constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kDeletedFlag = '*';
constexpr uint8_t kLiveFlag = ' ';

constexpr size_t kMemoBlockSize = 512;
constexpr uint8_t kMemoEnd = 0x1A;
// A memo text is written with two end bytes, 1Ah 1Ah.
constexpr int64_t kMemoEndMarkSize = 2;
constexpr size_t kMemoFieldWidth = 10;

// What the table header and its descriptors say.
struct TableHeader {
  uint8_t version = 0;
  bool has_memo = false;
  int year = 0;  // full year (stored byte + 1900)
  int month = 0;
  int day = 0;
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  std::vector<FieldInfo> fields;
};

// Why a header was refused.
enum class HeaderProblem {
  kNone,
  kShort,       // fewer bytes than the header says it has
  kVersion,     // neither 03h nor 83h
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
// Writes version, date and count into the first 8 header bytes.
// REQUIRES: out has kHeaderUpdateSize bytes; 1900 <= year <= 2155.
void EncodeHeaderUpdate(uint8_t version, int year, int month, int day, uint32_t count,
                        uint8_t* out);

// Encodes block 0 of a memo file with the next free block number.
// REQUIRES: out has kMemoBlockSize bytes.
void EncodeMemoHeader(uint32_t next_free, uint8_t* out);

}  // namespace table

#endif  // TABLE_TABLE_FORMAT_H_
