/*
 * Turns the raw header of a table into a TableHeader and writes back the few header bytes that
 * change afterwards. The version byte steers the decoding: its row in kVersions gives the dialect,
 * and the dialect sets where descriptors start, how long they are and how their bytes are read.
 * DecodeHeaderStart needs just 32 bytes and tells a caller how long the header is;
 * DecodeTableHeader runs it again over the whole header, then walks the descriptors and hands out
 * record offsets and null bits. No state is kept between calls.
 */
#include "table/table_format.h"

#include <cassert>
#include <cstring>

#include "table/text_helpers.h"

namespace table {

namespace {

// clang-format off
constexpr VersionInfo kVersions[] = {
    // version  dialect                 memo file          name
    {0x02,      Dialect::kFoxBase,      MemoKind::kNone,   "FoxBASE"},
    {0x03,      Dialect::kDbase3,       MemoKind::kNone,   "dBase III without memo"},
    {0x04,      Dialect::kDbase7,       MemoKind::kNone,   "dBase 7 without memo"},
    {0x30,      Dialect::kVisualFoxPro, MemoKind::kFoxPro, "Visual FoxPro"},
    {0x31,      Dialect::kVisualFoxPro, MemoKind::kFoxPro, "Visual FoxPro with autoincrement"},
    {0x32,      Dialect::kVisualFoxPro, MemoKind::kFoxPro, "Visual FoxPro with varchar"},
    {0x43,      Dialect::kDbase4,       MemoKind::kNone,   "dBase IV SQL table without memo"},
    {0x63,      Dialect::kDbase4,       MemoKind::kNone,   "dBase IV SQL system table"},
    {0x7B,      Dialect::kDbase4,       MemoKind::kDbase4, "dBase IV with memo"},
    {0x83,      Dialect::kDbase3,       MemoKind::kDbase3, "dBase III with memo"},
    {0x8B,      Dialect::kDbase4,       MemoKind::kDbase4, "dBase IV with memo"},
    {0x8C,      Dialect::kDbase7,       MemoKind::kDbase4, "dBase 7 with memo"},
    {0x8E,      Dialect::kDbase4,       MemoKind::kDbase4, "dBase IV SQL table with memo"},
    {0xCB,      Dialect::kDbase4,       MemoKind::kDbase4, "dBase IV SQL table with memo"},
    {0xF5,      Dialect::kFoxPro,       MemoKind::kFoxPro, "FoxPro 2 with memo"},
    {0xFB,      Dialect::kFoxBase,      MemoKind::kFoxPro, "FoxBASE with memo"},
};
// clang-format on

// A FoxPro year byte below this is of the years 2000 on.
constexpr uint8_t kFoxCenturyYear = 80;

constexpr char kNullFlagsType = '0';

// The types whose values live in the memo file in Visual FoxPro.
bool IsVfpMemoType(char type) { return type == 'M' || type == 'G' || type == 'P'; }

}  // namespace

// The pointer is to a static row, so it and its name stay valid for the whole run, and TableHeader
// can hold the name without a copy.
const VersionInfo* FindVersion(uint8_t version) {
  for (const VersionInfo& row : kVersions)
    if (row.version == version) return &row;
  return nullptr;
}

bool DialectWritable(Dialect dialect) { return dialect != Dialect::kDbase7; }

const char* StructuralIndexExtension(Dialect dialect) {
  switch (dialect) {
    case Dialect::kFoxBase:
    case Dialect::kFoxPro:
    case Dialect::kVisualFoxPro:
      return ".CDX";
    default:
      return ".MDX";
  }
}

TableHeader DecodeHeaderStart(ByteView in) {
  assert(in.size() >= kTableHeaderSize);
  TableHeader h;
  h.version = in[kVersionOffset];
  // An unknown version is no error here: the header keeps TableHeader's dBase III defaults, and
  // DecodeTableHeader refuses it.
  if (const VersionInfo* known = FindVersion(h.version)) {
    h.dialect = known->dialect;
    h.memo_kind = known->memo;
    h.dialect_name = known->name;
  }
  // For Visual FoxPro this is false for now, even with memo_kind set: its memo is told by the
  // table flag or the field types, which DecodeTableHeader looks at later.
  h.has_memo = h.memo_kind != MemoKind::kNone && h.dialect != Dialect::kVisualFoxPro;
  h.year = 1900 + in[kDateOffset];
  // The FoxPro family writes the year within its century: before 80 it is
  // this century's (no table was written in 1900-1979).
  const bool fox = h.dialect == Dialect::kFoxBase || h.dialect == Dialect::kFoxPro ||
                   h.dialect == Dialect::kVisualFoxPro;
  if (fox && in[kDateOffset] < kFoxCenturyYear) h.year += 100;
  h.month = in[kDateOffset + 1];
  h.day = in[kDateOffset + 2];
  h.record_count = GetLE32(&in[kCountOffset]);
  h.header_length = GetLE16(&in[kHeaderLengthOffset]);
  h.record_length = GetLE16(&in[kRecordLengthOffset]);
  h.table_flags = in[kTableFlagsOffset];
  h.language_driver = in[kLanguageDriverOffset];
  if (h.dialect == Dialect::kDbase7) {
    h.descriptors_at = kDbase7HeaderSize;
    h.descriptor_size = kDbase7DescriptorSize;
  }
  return h;
}

void DecodeFieldDescriptor(ByteView in, Dialect dialect, FieldInfo* out) {
  if (dialect == Dialect::kDbase7) {
    assert(in.size() >= kDbase7DescriptorSize);
    out->name = TrimRight(NameFromBytes(in.data(), kDbase7FieldNameSize));
    out->type = static_cast<char>(in[kDbase7TypeOffset]);
    out->length = in[kDbase7LengthOffset];
    out->decimals = in[kDbase7DecimalsOffset];
    // The flag and the step are not read from the descriptor: type '+' alone sets them, with a
    // step of 1.
    out->flags = out->type == '+' ? kFieldAutoincrement : 0;
    out->autoincrement_next = GetLE32(&in[kDbase7AutoincrementNextOffset]);
    out->autoincrement_step = out->type == '+' ? 1 : 0;
    return;
  }
  assert(in.size() >= kDescriptorSize);
  out->name = TrimRight(NameFromBytes(in.data(), kFieldNameSize));
  out->type = static_cast<char>(in[kTypeOffset]);
  out->length = in[kFieldLengthOffset];
  out->decimals = in[kDecimalsOffset];
  // The long character field of Clipper and FoxPro: the decimal count
  // byte is the high byte of the length.
  if (out->type == 'C') {
    // 300 is stored as length 2Ch and decimal count 01h: 2Ch | 100h. The count is then cleared, as
    // it was part of the length.
    out->length |= out->decimals << 8;
    out->decimals = 0;
  }
  // The flags and counters are Visual FoxPro's; elsewhere those bytes are
  // reserved (and kept as read all the same).
  if (dialect == Dialect::kVisualFoxPro) {
    // For the other 32-byte dialects *out keeps the values it came with, so the caller passes a
    // fresh FieldInfo.
    out->flags = in[kFieldFlagsOffset];
    out->autoincrement_next = GetLE32(&in[kAutoincrementNextOffset]);
    out->autoincrement_step = in[kAutoincrementStepOffset];
  }
}

void EncodeAutoincrementNext(Dialect dialect, uint32_t next, uint8_t* descriptor) {
  // The dialect alone picks the place, 40 or 19; the field's type is not checked.
  PutLE32(descriptor + (dialect == Dialect::kDbase7 ? kDbase7AutoincrementNextOffset
                                                    : kAutoincrementNextOffset),
          next);
}

HeaderProblem DecodeTableHeader(ByteView in, TableHeader* out) {
  if (in.size() < kTableHeaderSize) return HeaderProblem::kShort;
  *out = DecodeHeaderStart(in);
  // Comes before the length checks, as the smallest length depends on the dialect.
  if (FindVersion(out->version) == nullptr) return HeaderProblem::kVersion;
  // 65 bytes with 32-byte descriptors, 68 + 48 + 1 = 117 for dBase 7. Passing this check also
  // keeps the subtraction for the area below from wrapping.
  const size_t smallest = out->descriptors_at + out->descriptor_size + 1;
  if (out->header_length < smallest) return HeaderProblem::kLength;
  if (in.size() < out->header_length) return HeaderProblem::kShort;
  // The descriptors lie between their start and the header's last byte
  // (Visual FoxPro's: before the backlink, when the header has room for it).
  size_t area = out->header_length - out->descriptors_at - 1;
  // With five fields, 456 - 32 - 1 = 423 bytes less the 263 leaves 160, five descriptors. Asking
  // for room for one descriptor besides the backlink keeps max_fields at 1 or more.
  if (out->dialect == Dialect::kVisualFoxPro && area >= kBacklinkSize + out->descriptor_size)
    area -= kBacklinkSize;
  // The division drops a partial descriptor, so each read below stays inside the header even when
  // the 0Dh is missing.
  const size_t max_fields = area / out->descriptor_size;
  int offset = 1;
  int bit = 0;
  bool memo_fields = false;
  for (size_t i = 0; i < max_fields; ++i) {
    const size_t at = out->DescriptorAt(i);
    if (in[at] == kDescriptorEnd) break;
    FieldInfo field;
    DecodeFieldDescriptor(in.subspan(at, out->descriptor_size), out->dialect, &field);
    field.offset = offset;
    offset += field.length;
    if (out->dialect == Dialect::kVisualFoxPro) {
      // The length bit must be taken before the null bit: a nullable V field that comes when bit
      // is 1 gets length bit 1 and null bit 2.
      if (field.type == 'V' || field.type == 'Q') field.length_bit = bit++;
      if ((field.flags & kFieldNullable) != 0) field.null_bit = bit++;
      memo_fields = memo_fields || IsVfpMemoType(field.type);
      // The first such field wins. Its number is the count of fields before it plus 1, since it is
      // not yet pushed.
      if (field.type == kNullFlagsType && out->null_flags_field == 0)
        out->null_flags_field = static_cast<int>(out->fields.size()) + 1;
    }
    out->fields.push_back(field);
  }
  if (out->dialect == Dialect::kVisualFoxPro)
    out->has_memo = (out->table_flags & kTableHasMemo) != 0 || memo_fields;
  if (!out->has_memo) out->memo_kind = MemoKind::kNone;
  if (out->fields.empty()) return HeaderProblem::kNoFields;
  // Slack past the last field is allowed. The sum fits an int: at most 2046 descriptors of at most
  // 65535 bytes.
  if (offset > out->record_length) return HeaderProblem::kFieldsLong;
  return HeaderProblem::kNone;
}

void EncodeHeaderUpdate(uint8_t version, int year, int month, int day, uint32_t count,
                        uint8_t* out) {
  assert(year >= 1900 && year <= 1900 + 255);
  out[kVersionOffset] = version;
  // The FoxPro family keeps the year within its century, as it reads it.
  const VersionInfo* known = FindVersion(version);
  const bool fox = known != nullptr &&
                   (known->dialect == Dialect::kFoxBase || known->dialect == Dialect::kFoxPro ||
                    known->dialect == Dialect::kVisualFoxPro);
  // 2026 is kept as 26 for the FoxPro family and as 126 elsewhere. The two digits read back as the
  // same year from 1980 to 2079.
  out[kDateOffset] = static_cast<uint8_t>(fox ? year % 100 : year - 1900);
  out[kDateOffset + 1] = static_cast<uint8_t>(month);
  out[kDateOffset + 2] = static_cast<uint8_t>(day);
  PutLE32(&out[kCountOffset], count);
}

void EncodeMemoHeader(uint32_t next_free, uint8_t* out) {
  // Cleared first, or the number would be wiped.
  std::memset(out, 0, kMemoBlockSize);
  PutLE32(out, next_free);
}

}  // namespace table
