/*
 * Checks the byte layout of index header and node pages, and the conversion and ordering of keys,
 * against literal bytes and values. The header tests build a page through HeaderPage, then either
 * compare its bytes or damage them and decode the result. The node test edits one page in memory
 * and reads it back by entry number and by raw offset. The key tests go from text to double, from
 * double to stored bytes, and then compare those bytes. Nothing here touches a file, and each test
 * builds its own data.
 */
#include "table/ndx_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace table::ndx {
namespace {

// The page must start zeroed: EncodeHeader leaves the reserved bytes and the tail as it finds
// them, so the golden comparison relies on this fill.
std::vector<uint8_t> HeaderPage(const Header& header) {
  std::vector<uint8_t> page(kPageSize, 0);
  EncodeHeader(header, page.data());
  return page;
}

TEST(NdxHeader, NewHeaderGoldenBytes) {
  std::vector<uint8_t> page = HeaderPage(NewHeader("NAME", 10, 'C'));
  const std::vector<uint8_t> expected_start = {1,   0,   0,   0,  // root
                                               2,   0,   0,   0,  // next free
                                               0,   0,   0,   0,  // reserved
                                               10,  0,            // key length
                                               25,  0,            // maximum entries: 504 div 20
                                               0,   0,            // character key
                                               20,  0,  // entry size: 10 + 8 rounded up to 4
                                               0,   0,   0,   0,  // reserved
                                               'N', 'A', 'M', 'E', 0};
  EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 29), expected_start);
  // ASSERT stops at the first stray byte, where EXPECT could report up to 483 of them.
  for (size_t i = 29; i < kPageSize; ++i) ASSERT_EQ(page[i], 0) << i;
}

// Entry size is the stored key length plus 8, rounded up to a multiple of 4, and the maximum is
// 504 div that size. For length 30: 38 becomes 40, and 504 div 40 is 12. Types N and D have key
// type 1, and N stores 8 bytes even when 3 are asked for; L is keyed as characters.
TEST(NdxHeader, KeyShapes) {
  struct Case {
    int key_length;
    char type;
    int stored_length, entry_size, max_entries, key_type;
  } const kCases[] = {
      {10, 'C', 10, 20, 25, 0}, {8, 'C', 8, 16, 31, 0}, {3, 'N', 8, 16, 31, 1},
      {8, 'D', 8, 16, 31, 1},   {1, 'C', 1, 12, 42, 0}, {100, 'C', 100, 108, 4, 0},
      {30, 'L', 30, 40, 12, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.key_length) + c.type);
    Header h = NewHeader("X", c.key_length, c.type);
    EXPECT_EQ(h.key_length, c.stored_length);
    EXPECT_EQ(h.entry_size, c.entry_size);
    EXPECT_EQ(h.max_entries, c.max_entries);
    EXPECT_EQ(h.key_type, c.key_type);
    Header back;
    EXPECT_EQ(DecodeHeader(HeaderPage(h), 2, &back).message(), "");
    EXPECT_EQ(back.key_length, c.stored_length);
    EXPECT_EQ(back.expression, "X");
  }
}

TEST(NdxHeader, DecodeRejectsEveryFault) {
  using Patch = void (*)(std::vector<uint8_t>&);
  struct Case {
    const char* name;
    Patch patch;
    uint64_t pages;
    const char* problem;
  } const kCases[] = {
      {"sound", [](std::vector<uint8_t>&) {}, 2, ""},
      {"key length 0", [](std::vector<uint8_t>& p) { PutLE16(&p[12], 0); }, 2, "key length 0"},
      {"key length 101",
       [](std::vector<uint8_t>& p) {
         // Entry size and maximum are changed along with the length (101 + 8 rounds up to 112, 504
         // div 112 is 4), so that the length is the only fault left to report.
         PutLE16(&p[12], 101);
         PutLE16(&p[18], 112);
         PutLE16(&p[14], 4);
       },
       2, "key length 101"},
      {"numeric key of 4",
       [](std::vector<uint8_t>& p) {
         // Length 4 with entry size 12 would be sound for a character key; only key type 1 makes
         // it a fault.
         PutLE16(&p[16], 1);
         PutLE16(&p[12], 4);
         PutLE16(&p[18], 12);
       },
       2, "numeric key length 4"},
      {"key type 2", [](std::vector<uint8_t>& p) { PutLE16(&p[16], 2); }, 2, "key type 2"},
      {"entry size", [](std::vector<uint8_t>& p) { PutLE16(&p[18], 18); }, 2, "entry size 18"},
      {"maximum 1", [](std::vector<uint8_t>& p) { PutLE16(&p[14], 1); }, 2, "maximum entries 1"},
      {"maximum too large", [](std::vector<uint8_t>& p) { PutLE16(&p[14], 26); }, 2,
       "maximum entries 26"},
      {"root 0", [](std::vector<uint8_t>& p) { PutLE32(&p[0], 0); }, 2, "root page 0"},
      {"root at next free", [](std::vector<uint8_t>& p) { PutLE32(&p[0], 2); }, 2, "root page 2"},
      {"next free past the file", [](std::vector<uint8_t>&) {}, 1, "next free page 2"},
      {"expression without NUL",
       [](std::vector<uint8_t>& p) { std::fill(p.begin() + 24, p.begin() + 124, 'A'); }, 2,
       "key expression without end"},
  };
  // The root must lie from 1 to below the next free page, and the next free page may equal the
  // page count (2 and 2 in the sound case) but not exceed it.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case keeps one patch from leaking into the next. The blanks around the
    // expression are gone once it is decoded.
    std::vector<uint8_t> page = HeaderPage(NewHeader("  NAME + CITY ", 10, 'C'));
    c.patch(page);
    Header h;
    EXPECT_EQ(DecodeHeader(page, c.pages, &h).message(), c.problem);
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(h.expression, "NAME + CITY");
    }
  }
  Header h;
  // The view points into a temporary vector, which lives until the end of this full expression, so
  // it is valid only within the call.
  EXPECT_EQ(DecodeHeader(ByteView(HeaderPage(NewHeader("A", 5, 'C'))).first(511), 2, &h).message(),
            "header page short");
}

TEST(NdxHeader, EncodeKeepsUnnamedBytes) {
  std::vector<uint8_t> page(kPageSize, 0xEE);
  Header h = NewHeader("AB", 4, 'C');
  EncodeHeader(h, page.data());
  EXPECT_EQ(page[8], 0xEE);    // reserved bytes as found
  EXPECT_EQ(page[300], 0xEE);  // the unused tail as found
  EXPECT_EQ(page[26], 0);      // the expression's NUL
}

// Entries count from 1, and entry i starts at 4 + (i - 1) * 12 in this layout. OpenGap has to come
// before the second SetEntry(2, ...), or CCCC would be overwritten instead of moving to entry 3.
TEST(NdxNode, EntriesMoveByteForByte) {
  Layout layout{4, 12, 42, false};
  std::vector<uint8_t> page(kWorkPageSize, 0);
  Node node(page.data(), page.size(), layout);
  const uint8_t a[4] = {'A', 'A', 'A', 'A'}, b[4] = {'B', 'B', 'B', 'B'},
                c[4] = {'C', 'C', 'C', 'C'};
  node.SetEntry(1, 0, 7, a);
  node.SetEntry(2, 0, 9, c);
  node.SetKeyCount(2);
  node.OpenGap(2, 2);
  node.SetEntry(2, 0, 8, b);
  node.SetKeyCount(3);
  EXPECT_EQ(node.KeyText(1), "AAAA");
  EXPECT_EQ(node.KeyText(2), "BBBB");
  EXPECT_EQ(node.KeyText(3), "CCCC");
  EXPECT_EQ(node.Record(3), 9u);
  EXPECT_TRUE(node.IsLeaf());
  // Entry 2 at offset 4 + 12: child, record, key, fill.
  const std::vector<uint8_t> entry2 = {0, 0, 0, 0, 8, 0, 0, 0, 'B', 'B', 'B', 'B'};
  EXPECT_EQ(std::vector<uint8_t>(page.begin() + 16, page.begin() + 28), entry2);
  node.CloseGap(1, 3);
  EXPECT_EQ(node.KeyText(1), "BBBB");
  node.MoveToFront(2, 2);
  EXPECT_EQ(node.KeyText(1), "CCCC");
  // The high 16 bits of the key count stay as they were.
  page[2] = 0x12;
  // Only the low 16 bits are the count: with 0x12 in byte 2, KeyCount still has to read 5.
  node.SetKeyCount(5);
  EXPECT_EQ(page[0], 5);
  EXPECT_EQ(page[2], 0x12);
  EXPECT_EQ(node.KeyCount(), 5);
  EXPECT_EQ(node.Capacity(), 63);
}

// Leading blanks are accepted, but a trailing one is an error. Characters that don't fit are
// skipped and the last one's position, counted from 1, is reported: "1,5" gives 15 with position
// 2, "abc" gives 0 with position 3. Exponents out of range end in infinity or zero without an
// error.
TEST(NdxKeys, TextToKeyReal) {
  struct Case {
    const char* text;
    double value;
    int error_position;
  } const kCases[] = {
      {"12.5", 12.5, 0},
      {"   12", 12, 0},
      {"12 ", 12, 3},
      {"-3", -3, 0},
      {"", 0, 0},
      {"     ", 0, 0},
      {"1E3", 1000, 0},
      {"1.5e-2", 0.015, 0},
      {"2.5E+1", 25, 0},
      {"abc", 0, 3},
      {"1,5", 15, 2},
      {"2451545", 2451545, 0},
      {"  -0.000", -0.0, 0},
      {".5", 0.5, 0},
      {"0.1", 0.1, 0},
      {"1e999", INFINITY, 0},
      {"-1e999", -INFINITY, 0},
      {"1e-999", 0, 0},
      {"1e1234567890123", INFINITY, 0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    KeyReal r = TextToKeyReal(c.text);
    EXPECT_EQ(r.value, c.value);
    // Needed besides the value check, because -0.0 == 0.0 holds for doubles.
    EXPECT_EQ(std::signbit(r.value), std::signbit(c.value));
    EXPECT_EQ(r.error_position, c.error_position);
  }
  EXPECT_TRUE(std::signbit(TextToKeyReal("-").value));
}

TEST(NdxKeys, KeyBytesAreLittleEndianDoubles) {
  // 1.0 is 0x3FF0000000000000, stored with the lowest byte first.
  const std::array<uint8_t, 8> one = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(KeyBytesOfReal(1.0), one);
  EXPECT_EQ(RealOfKeyBytes(one.data()), 1.0);
}

TEST(NdxKeys, NumericOrder) {
  const double kValues[] = {-INFINITY, -1e300, -2.5, -1,  -0.5,    -1e-300, -0.0,    0.0,
                            1e-300,    0.5,    1,    2.5, 2451545, 1e300,   INFINITY};
  const int n = int(std::size(kValues));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(j));
      std::array<uint8_t, 8> a = KeyBytesOfReal(kValues[i]), b = KeyBytesOfReal(kValues[j]);
      // The values are listed in ascending key order, so the indexes give the expected sign: i =
      // 2, j = 5 gives -1. This places -0.0 before 0.0, which a plain double comparison would call
      // equal.
      int expected = (i > j) - (i < j);
      EXPECT_EQ(CompareKeyReals(a.data(), b.data()), expected);
      std::array<uint8_t, 8> oa = OrderedBytesOfNumericKey(a.data());
      std::array<uint8_t, 8> ob = OrderedBytesOfNumericKey(b.data());
      int m = std::memcmp(oa.data(), ob.data(), 8);
      // memcmp promises only a sign, so its result is reduced to -1, 0 or 1 first.
      EXPECT_EQ((m > 0) - (m < 0), expected);
    }
  }
}

TEST(NdxKeys, CharacterKeysArePaddedOrCutAndCompareUnsigned) {
  EXPECT_EQ(CharacterKey("AB", 4), "AB  ");
  EXPECT_EQ(CharacterKey("ABCDEF", 4), "ABCD");
  Layout layout{2, 12, 42, false};
  // 0x80 is 128 unsigned, above 'z' (122), but would be -128 as a signed char and sort first.
  const uint8_t low[2] = {'z', ' '}, high[2] = {0x80, ' '};
  EXPECT_EQ(CompareKeys(layout, low, high), -1);
  EXPECT_EQ(CompareKeys(layout, high, low), 1);
  EXPECT_EQ(CompareKeys(layout, low, low), 0);
}

}  // namespace
}  // namespace table::ndx
