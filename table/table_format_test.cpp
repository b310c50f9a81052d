/*
 * Checks the header codec against headers laid out by hand, so that a wrong offset in the codec
 * cannot also hide in the expected bytes. GoldenHeader gives a sound dBase III header and
 * GoldenVfpHeader a Visual FoxPro one; the dBase 7 header is built inside its test. Most tests
 * patch a copy, decode it and compare the problem, the fields or the bytes written. The patches
 * lean on fixed places in the golden bytes, such as the descriptors at 32 and 64.
 */
#include "table/table_format.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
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
  // Below 32 bytes the first size check answers; from 32 to 96 the start decodes, and its header
  // length of 97 shows that bytes are lacking.
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    TableHeader h;
    EXPECT_EQ(DecodeTableHeader(ByteView(bytes).first(n), &h), HeaderProblem::kShort);
  }
}

// Walks both sides of the limits: a header length of 64 is refused and 65 holds one field; a
// record length of 18 is one short of 1 + 10 + 8. With the 0Dh missing two fields are still found,
// since (97 - 32 - 1) / 32 ends the walk.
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
      {"version 05h", [](std::vector<uint8_t>& b) { b[0] = 0x05; }, HeaderProblem::kVersion, 0},
      {"version 8Bh", [](std::vector<uint8_t>& b) { b[0] = 0x8B; }, HeaderProblem::kNone, 2},
      {"header length 64", [](std::vector<uint8_t>& b) { PutLE16(&b[8], 64); },
       HeaderProblem::kLength, 0},
      {"header length 65: one field",
       [](std::vector<uint8_t>& b) {
         // An area of 65 - 32 - 1 = 32 bytes holds one descriptor, and the record length is an
         // exact fit, 1 + 10. The bytes past the header length stay in place and are ignored.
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
    // The field count is checked for kFieldsLong too, because that problem is found after the
    // fields are collected.
    if (c.problem == HeaderProblem::kNone || c.problem == HeaderProblem::kFieldsLong) {
      EXPECT_EQ(h.fields.size(), c.fields);
    }
  }
}

// Both ends of the year range are written: 2155 as byte 255, 1900 as 0. Versions 03h and 83h are
// dBase III, so the byte is year - 1900.
TEST(DbfHeader, UpdateWritesVersionDateAndCountOnly) {
  std::vector<uint8_t> bytes = GoldenHeader();
  EncodeHeaderUpdate(kVersionNoMemo, 2155, 12, 31, 0x01020304, bytes.data());
  const std::vector<uint8_t> expected = {0x03, 255, 12, 31, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kHeaderUpdateSize), expected);
  // An untouched copy to compare with from byte 8 on: the lengths and descriptors must survive an
  // update.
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

// The rows are versions that the golden header can carry. dBase 7 needs at least 117 bytes, more
// than the 97 here, and Visual FoxPro tells its memo by flag or field, not by the version; both
// have golden bytes of their own below.
TEST(DbfHeader, EveryKnownVersionByteNamesItsDialect) {
  struct Case {
    uint8_t version;
    Dialect dialect;
    MemoKind memo;
    const char* name;
  } const kCases[] = {
      {0x02, Dialect::kFoxBase, MemoKind::kNone, "FoxBASE"},
      {0x03, Dialect::kDbase3, MemoKind::kNone, "dBase III without memo"},
      {0x83, Dialect::kDbase3, MemoKind::kDbase3, "dBase III with memo"},
      {0x43, Dialect::kDbase4, MemoKind::kNone, "dBase IV SQL table without memo"},
      {0x63, Dialect::kDbase4, MemoKind::kNone, "dBase IV SQL system table"},
      {0x7B, Dialect::kDbase4, MemoKind::kDbase4, "dBase IV with memo"},
      {0x8B, Dialect::kDbase4, MemoKind::kDbase4, "dBase IV with memo"},
      {0x8E, Dialect::kDbase4, MemoKind::kDbase4, "dBase IV SQL table with memo"},
      {0xCB, Dialect::kDbase4, MemoKind::kDbase4, "dBase IV SQL table with memo"},
      {0xF5, Dialect::kFoxPro, MemoKind::kFoxPro, "FoxPro 2 with memo"},
      {0xFB, Dialect::kFoxBase, MemoKind::kFoxPro, "FoxBASE with memo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = GoldenHeader();
    bytes[0] = c.version;
    TableHeader h;
    ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
    EXPECT_EQ(h.dialect, c.dialect);
    EXPECT_EQ(h.memo_kind, c.memo);
    EXPECT_EQ(h.has_memo, c.memo != MemoKind::kNone);
    EXPECT_STREQ(h.dialect_name, c.name);
    EXPECT_TRUE(DialectWritable(h.dialect));
  }
  // Some sit next to known bytes, such as 05h after 04h, 33h after 32h and 84h after 83h, so a
  // range test in place of an exact match would fail.
  for (uint8_t unknown : {0x00, 0x01, 0x05, 0x33, 0x84, 0xE5, 0xFF}) {
    SCOPED_TRACE(unknown);
    std::vector<uint8_t> bytes = GoldenHeader();
    bytes[0] = unknown;
    TableHeader h;
    EXPECT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kVersion);
  }
}

// DecodeHeaderStart looks at the first 32 bytes alone, so the version can change without the rest
// of the header fitting it. The byte 124 is not below 80 and gives 1900 + 124; 26 gives 2026 for
// FoxPro but 1926 for dBase III.
TEST(DbfHeader, FoxProYearsAreWithinTheirCentury) {
  std::vector<uint8_t> bytes = GoldenHeader();
  for (auto [version, stored, year] :
       {std::tuple{0xF5, 26, 2026}, {0xF5, 99, 1999}, {0x30, 124, 2024}, {0x03, 26, 1926}}) {
    bytes[0] = static_cast<uint8_t>(version);
    bytes[1] = static_cast<uint8_t>(stored);
    EXPECT_EQ(DecodeHeaderStart(bytes).year, year) << version << " " << stored;
  }
  // And they are written so: the year within its century.
  EncodeHeaderUpdate(0x30, 2026, 12, 25, 1, bytes.data());
  EXPECT_EQ(bytes[1], 26);
  // The update also put 30h into byte 0, where the loop had left 03h; with 03h the 26 would read
  // as 1926.
  EXPECT_EQ(DecodeHeaderStart(bytes).year, 2026);
}

// A Visual FoxPro header written out byte by byte: NAME C(300) nullable,
// ID I(4) autoincrement (next 41, step 2), NOTE M(4), VC V(20) nullable,
// _NullFlags 0(1); the 263-byte backlink names a database.
std::vector<uint8_t> GoldenVfpHeader() {
  std::vector<uint8_t> bytes(32, 0);
  bytes[0] = 0x31;  // Visual FoxPro with autoincrement
  bytes[1] = 124, bytes[2] = 12, bytes[3] = 1;
  PutLE16(&bytes[8], 32 + 5 * 32 + 1 + 263);
  PutLE16(&bytes[10], 1 + 300 + 4 + 4 + 20 + 1);
  bytes[28] = 0x04;  // a database table; the memo file is known by the field
  bytes[29] = 0x03;
  // Appends one descriptor, so the order of the calls sets the record offsets and the null bits. A
  // name longer than 11 bytes would run into the type byte.
  auto descriptor = [&](const char* name, char type, int length, int decimals, uint8_t flags) {
    std::vector<uint8_t> d(32, 0);
    for (size_t i = 0; name[i] != 0; ++i) d[i] = static_cast<uint8_t>(name[i]);
    d[11] = static_cast<uint8_t>(type);
    d[12] = 0xEE;  // a stale record offset, never trusted
    d[16] = static_cast<uint8_t>(length);
    d[17] = static_cast<uint8_t>(decimals);
    d[18] = flags;
    bytes.insert(bytes.end(), d.begin(), d.end());
  };
  descriptor("NAME", 'C', 300 & 0xFF, 300 >> 8, 0x02);
  descriptor("ID", 'I', 4, 0, 0x0C);
  const size_t id = 32 + 32;
  // These bytes exist only once ID has been appended, so the patch has to follow that call.
  bytes[id + 19] = 41;  // next value, little-endian
  bytes[id + 23] = 2;   // step
  descriptor("NOTE", 'M', 4, 0, 0x04);
  descriptor("VC", 'V', 20, 0, 0x02);
  descriptor("_NullFlags", '0', 1, 0, 0x05);
  bytes.push_back(0x0D);
  std::vector<uint8_t> backlink(263, 0);
  const std::string path = "..\\DATA\\SHOP.DBC";
  std::copy(path.begin(), path.end(), backlink.begin());
  bytes.insert(bytes.end(), backlink.begin(), backlink.end());
  return bytes;
}

TEST(DbfHeader, DecodesVisualFoxProGoldenBytes) {
  const std::vector<uint8_t> bytes = GoldenVfpHeader();
  ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 1 + 263);
  TableHeader h;
  ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
  EXPECT_EQ(h.dialect, Dialect::kVisualFoxPro);
  EXPECT_TRUE(h.has_memo);
  EXPECT_EQ(h.memo_kind, MemoKind::kFoxPro);
  EXPECT_FALSE(h.has_structural_index());
  EXPECT_EQ(h.table_flags, 0x04);
  EXPECT_EQ(h.language_driver, 0x03);
  ASSERT_EQ(h.fields.size(), 5u);
  // name, type, length, decimals, offset, flags, next, step, null bit, length bit
  const std::vector<FieldInfo> expected = {
      {"NAME", 'C', 300, 0, 1, 0x02, 0, 0, 0, -1},
      {"ID", 'I', 4, 0, 301, 0x0C, 41, 2, -1, -1},
      {"NOTE", 'M', 4, 0, 305, 0x04, 0, 0, -1, -1},
      {"VC", 'V', 20, 0, 309, 0x02, 0, 0, 2, 1},
      {"_NullFlags", '0', 1, 0, 329, 0x05, 0, 0, -1, -1},
  };
  // NAME takes bit 0; VC takes 1 for its length, then 2 for its null. The others have neither a V
  // or Q type nor flag 02h and stay at -1.
  EXPECT_EQ(h.fields, expected);

  // Without room for the backlink the descriptors run to the header's end.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 32 + 5 * 32 + 1);
  // 193 - 32 - 1 = 160 bytes is less than 263 + 32, so nothing is set aside and all five
  // descriptors are read.
  PutLE16(&cut[8], static_cast<uint16_t>(cut.size()));
  TableHeader short_header;
  ASSERT_EQ(DecodeTableHeader(cut, &short_header), HeaderProblem::kNone);
  EXPECT_EQ(short_header.fields.size(), 5u);
  // Without the 0Dh, the backlink is never read as descriptors.
  std::vector<uint8_t> no_end = bytes;
  // Overwrites the terminator at 192. The 263 bytes are still set aside, so the walk ends after
  // five descriptors by count.
  no_end[32 + 5 * 32] = 'X';
  TableHeader unended;
  ASSERT_EQ(DecodeTableHeader(no_end, &unended), HeaderProblem::kNone);
  EXPECT_EQ(unended.fields.size(), 5u);
  // The memo flag alone says there is a memo file.
  std::vector<uint8_t> flagged = bytes;
  flagged[32 + 2 * 32 + 11] = 'I';
  flagged[28] = 0x02;
  TableHeader memo_flag;
  ASSERT_EQ(DecodeTableHeader(flagged, &memo_flag), HeaderProblem::kNone);
  EXPECT_TRUE(memo_flag.has_memo);
  // 01h is the structural index flag, so neither sign of a memo is left. The same header can be
  // decoded into again, as *out is replaced whole.
  flagged[28] = 0x01;
  ASSERT_EQ(DecodeTableHeader(flagged, &memo_flag), HeaderProblem::kNone);
  EXPECT_FALSE(memo_flag.has_memo);
  EXPECT_EQ(memo_flag.memo_kind, MemoKind::kNone);
  EXPECT_TRUE(memo_flag.has_structural_index());
}

TEST(DbfHeader, ClipperLongCharacterFieldsAndOtherDialectsReservedBytes) {
  std::vector<uint8_t> bytes = GoldenHeader();
  bytes[32 + 16] = 0x2C;  // NAME C(300): low byte
  bytes[32 + 17] = 0x01;  //             high byte
  bytes[32 + 18] = 0x02;  // reserved outside Visual FoxPro: no flags
  PutLE16(&bytes[10], 1 + 300 + 8);
  TableHeader h;
  ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
  // The 02h in byte 18 must leave no trace in the field.
  EXPECT_EQ(h.fields[0], (FieldInfo{"NAME", 'C', 300, 0, 1}));
  EXPECT_EQ(h.fields[1], (FieldInfo{"AMOUNT", 'N', 8, 2, 301}));
}

// A dBase 7 header: 68 bytes before 48-byte descriptors with long names.
TEST(DbfHeader, DecodesDbase7GoldenBytes) {
  std::vector<uint8_t> bytes(68, 0);
  bytes[0] = 0x8C;
  bytes[1] = 125, bytes[2] = 1, bytes[3] = 2;
  bytes[4] = 1;
  PutLE16(&bytes[8], 68 + 2 * 48 + 1);
  PutLE16(&bytes[10], 1 + 40 + 4);
  // Fills bytes 32 to 39, where other dialects have their first descriptor; a decoder that ignored
  // the dialect would take this for a field name.
  const std::string driver = "DBWINUS0";
  std::copy(driver.begin(), driver.end(), bytes.begin() + 32);
  std::vector<uint8_t> a(48, 0), b(48, 0);
  const std::string long_name = "CUSTOMER_FULL_NAME_AS_WRITTEN";
  std::copy(long_name.begin(), long_name.end(), a.begin());
  a[32] = 'C', a[33] = 40;
  b[0] = 'I', b[1] = 'D';
  b[32] = '+', b[33] = 4;
  // The counter is in the bytes; the flag and the step of 1 expected below come from the type '+'
  // alone.
  PutLE32(&b[40], 1001);
  bytes.insert(bytes.end(), a.begin(), a.end());
  bytes.insert(bytes.end(), b.begin(), b.end());
  bytes.push_back(0x0D);
  TableHeader h;
  ASSERT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kNone);
  EXPECT_EQ(h.dialect, Dialect::kDbase7);
  EXPECT_FALSE(DialectWritable(h.dialect));
  EXPECT_EQ(h.memo_kind, MemoKind::kDbase4);
  EXPECT_EQ(h.DescriptorAt(1), 68u + 48);
  const std::vector<FieldInfo> expected = {
      {long_name, 'C', 40, 0, 1},
      {"ID", '+', 4, 0, 41, kFieldAutoincrement, 1001, 1},
  };
  EXPECT_EQ(h.fields, expected);
  // Its smallest header has room for one 48-byte descriptor.
  PutLE16(&bytes[8], 68 + 48);
  // 116 is one byte short of 68 + 48 + 1.
  EXPECT_EQ(DecodeTableHeader(bytes, &h), HeaderProblem::kLength);

  // The counter goes to bytes 40-43 of its descriptor.
  EncodeAutoincrementNext(Dialect::kDbase7, 0x01020304, &bytes[68 + 48]);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 68 + 48 + 40, bytes.begin() + 68 + 48 + 44),
            (std::vector<uint8_t>{4, 3, 2, 1}));
  std::vector<uint8_t> vfp = GoldenVfpHeader();
  // ID's descriptor starts at 64. The counter covers its bytes 19 to 22, so the step in byte 23
  // must still be 2.
  EncodeAutoincrementNext(Dialect::kVisualFoxPro, 42, &vfp[64]);
  ASSERT_EQ(DecodeTableHeader(vfp, &h), HeaderProblem::kNone);
  EXPECT_EQ(h.fields[1].autoincrement_next, 42u);
  EXPECT_EQ(h.fields[1].autoincrement_step, 2);
}

TEST(DbtHeader, GoldenBytes) {
  // Filled with EEh so that a byte the encoder leaves alone shows up; on a block of zeros a
  // missing clear would go unseen.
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
