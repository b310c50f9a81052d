#include "table/table_format.h"

#include <cassert>
#include <cstring>

#include "table/text_helpers.h"

namespace table {

TableHeader DecodeHeaderStart(ByteView in) {
  assert(in.size() >= kTableHeaderSize);
  TableHeader h;
  h.version = in[kVersionOffset];
  h.has_memo = h.version == kVersionWithMemo;
  h.year = 1900 + in[kDateOffset];
  h.month = in[kDateOffset + 1];
  h.day = in[kDateOffset + 2];
  h.record_count = GetLE32(&in[kCountOffset]);
  h.header_length = GetLE16(&in[kHeaderLengthOffset]);
  h.record_length = GetLE16(&in[kRecordLengthOffset]);
  return h;
}

HeaderProblem DecodeTableHeader(ByteView in, TableHeader* out) {
  if (in.size() < kTableHeaderSize) return HeaderProblem::kShort;
  *out = DecodeHeaderStart(in);
  if (out->version != kVersionNoMemo && out->version != kVersionWithMemo)
    return HeaderProblem::kVersion;
  if (out->header_length < kMinHeaderLength) return HeaderProblem::kLength;
  if (in.size() < out->header_length) return HeaderProblem::kShort;
  // The descriptors lie between offset 32 and the header's last byte.
  size_t max_fields = (out->header_length - kTableHeaderSize - 1) / kDescriptorSize;
  int offset = 1;
  for (size_t i = 0; i < max_fields; ++i) {
    const uint8_t* d = &in[kTableHeaderSize + i * kDescriptorSize];
    if (d[0] == kDescriptorEnd) break;
    FieldInfo field;
    field.name = TrimRight(NameFromBytes(d, kFieldNameSize));
    field.type = static_cast<char>(d[kTypeOffset]);
    field.length = d[kFieldLengthOffset];
    field.decimals = d[kDecimalsOffset];
    field.offset = offset;
    offset += field.length;
    out->fields.push_back(field);
  }
  if (out->fields.empty()) return HeaderProblem::kNoFields;
  if (offset > out->record_length) return HeaderProblem::kFieldsLong;
  return HeaderProblem::kNone;
}

void EncodeHeaderUpdate(uint8_t version, int year, int month, int day, uint32_t count,
                        uint8_t* out) {
  assert(year >= 1900 && year <= 1900 + 255);
  out[kVersionOffset] = version;
  out[kDateOffset] = static_cast<uint8_t>(year - 1900);
  out[kDateOffset + 1] = static_cast<uint8_t>(month);
  out[kDateOffset + 2] = static_cast<uint8_t>(day);
  PutLE32(&out[kCountOffset], count);
}

void EncodeMemoHeader(uint32_t next_free, uint8_t* out) {
  std::memset(out, 0, kMemoBlockSize);
  PutLE32(out, next_free);
}

}  // namespace table
