#include "table/table_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace table {
namespace {

// A table header written out byte by byte, independently of the codec: two
// fields NAME C(10) and AMOUNT N(8,2), 3 records, last updated 2024-02-29.
std::vector<uint8_t> GoldenHeader() {
  std::vector<uint8_t> bytes = {
      0x83,            // version: with a memo file
      124,  2, 29,     // date: 1900 + 124, February, 29th
      3,    0, 0,  0,  // 3 records
      97,   0,         // header length 32 + 2 x 32 + 1
      19,   0,         // record length 1 + 10 + 8
  };
  bytes.resize(32, 0);
  const std::vector<uint8_t> name = {'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 'C'};
  const std::vector<uint8_t> amount = {'A', 'M', 'O', 'U', 'N', 'T', 0, 0, 0, 0, 0, 'N'};
  for (const auto* d : {&name, &amount}) {
    std::vector<uint8_t> descriptor = *d;
    descriptor.resize(32, 0);
    bytes.insert(bytes.end(), descriptor.begin(), descriptor.end());
  }
  bytes[32 + 16] = 10;    // NAME's length
  bytes[64 + 16] = 8;     // AMOUNT's length
  bytes[64 + 17] = 2;     // AMOUNT's decimal count
  bytes.push_back(0x0D);  // end of the descriptors
  return bytes;
}

TEST(DbfHeader, DecodesGoldenBytes) {
  std::vector<uint8_t> bytes = GoldenHeader();
  ASSERT_EQ(bytes.size(), 97u);
  TableHeader h;
  ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
  EXPECT_EQ(h.version, 0x83);
  EXPECT_TRUE(h.has_memo);
  EXPECT_EQ(h.year, 2024);
  EXPECT_EQ(h.month, 2);
  EXPECT_EQ(h.day, 29);
  EXPECT_EQ(h.record_count, 3u);
  EXPECT_EQ(h.header_length, 97);
  EXPECT_EQ(h.record_length, 19);
  const std::vector<FieldInfo> expected = {{"NAME", 'C', 10, 0, 1}, {"AMOUNT", 'N', 8, 2, 11}};
  EXPECT_EQ(h.fields, expected);
}

TEST(DbfHeader, EveryTruncationIsShort) {
  std::vector<uint8_t> bytes = GoldenHeader();
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    TableHeader h;
    EXPECT_EQ(DecodeTableHeader(ByteView(bytes).first(n), &h), HeaderProblem::kShort);
  }
}

TEST(DbfHeader, DecodeRejectsEveryFault) {
  using Patch = void (*)(std::vector<uint8_t>&);
  struct Case {
    const char* name;
    Patch patch;
    HeaderProblem problem;
    size_t fields;
  } const kCases[] = {
      {"sound", [](std::vector<uint8_t>&) {}, HeaderProblem::kNone, 2},
      {"without memo", [](std::vector<uint8_t>& b) { b[0] = 0x03; }, HeaderProblem::kNone, 2},
      {"version 04h", [](std::vector<uint8_t>& b) { b[0] = 0x04; }, HeaderProblem::kVersion, 0},
      {"version 8Bh", [](std::vector<uint8_t>& b) { b[0] = 0x8B; }, HeaderProblem::kVersion, 0},
      {"header length 64", [](std::vector<uint8_t>& b) { PutLE16(&b[8], 64); },
       HeaderProblem::kLength, 0},
      {"header length 65: one field",
       [](std::vector<uint8_t>& b) {
         PutLE16(&b[8], 65);
         PutLE16(&b[10], 11);
       },
       HeaderProblem::kNone, 1},
      {"no descriptor", [](std::vector<uint8_t>& b) { b[32] = 0x0D; }, HeaderProblem::kNoFields, 0},
      {"fields past the record", [](std::vector<uint8_t>& b) { PutLE16(&b[10], 18); },
       HeaderProblem::kFieldsLong, 2},
      {"terminator early", [](std::vector<uint8_t>& b) { b[64] = 0x0D; }, HeaderProblem::kNone, 1},
      {"terminator missing", [](std::vector<uint8_t>& b) { b[96] = 0; }, HeaderProblem::kNone, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = GoldenHeader();
    c.patch(bytes);
    TableHeader h;
    EXPECT_EQ(DecodeTableHeader(bytes, &h), c.problem);
    if (c.problem == HeaderProblem::kNone || c.problem == HeaderProblem::kFieldsLong) {
      EXPECT_EQ(h.fields.size(), c.fields);
    }
  }
}

TEST(DbfHeader, UpdateWritesVersionDateAndCountOnly) {
  std::vector<uint8_t> bytes = GoldenHeader();
  EncodeHeaderUpdate(kVersionNoMemo, 2155, 12, 31, 0x01020304, bytes.data());
  const std::vector<uint8_t> expected = {0x03, 255, 12, 31, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kHeaderUpdateSize), expected);
  std::vector<uint8_t> rest = GoldenHeader();
  EXPECT_TRUE(
      std::equal(bytes.begin() + kHeaderUpdateSize, bytes.end(), rest.begin() + kHeaderUpdateSize));

  EncodeHeaderUpdate(kVersionWithMemo, 1900, 1, 1, 7, bytes.data());
  TableHeader h;
  ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
  EXPECT_EQ(h.version, kVersionWithMemo);
  EXPECT_EQ(h.year, 1900);
  EXPECT_EQ(h.month, 1);
  EXPECT_EQ(h.day, 1);
  EXPECT_EQ(h.record_count, 7u);
}

TEST(DbtHeader, GoldenBytes) {
  std::vector<uint8_t> block(kMemoBlockSize, 0xEE);
  EncodeMemoHeader(0x00012345, block.data());
  EXPECT_EQ(block[0], 0x45);
  EXPECT_EQ(block[1], 0x23);
  EXPECT_EQ(block[2], 0x01);
  EXPECT_EQ(block[3], 0x00);
  for (size_t i = 4; i < kMemoBlockSize; ++i) ASSERT_EQ(block[i], 0) << i;
}

}  // namespace
}  // namespace table
