/*
 * Checks the text helpers at their edges: texts of blanks only, positions outside the text, full
 * and part-filled areas, and bytes above 7Fh.
 */
#include "table/text_helpers.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(TextHelpersTest, CaseTrimAndSubText) {
  EXPECT_EQ(UpperCase("abz\x84{AZ"), "ABZ\x84{AZ");
  EXPECT_EQ(TrimLeft("  a b "), "a b ");
  EXPECT_EQ(TrimRight("  a b \t "), "  a b \t");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(SubText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SubText("abcdef", -4, 2), "ab");
  EXPECT_EQ(SubText("abcdef", 5, 10), "ef");
  EXPECT_EQ(SubText("abcdef", 7, 1), "");
}

TEST(TextHelpersTest, FixedAreasAndCompare) {
  uint8_t area[6];
  TextToFixed("NAMELONG", area, 4);
  EXPECT_EQ(NameFromBytes(area, 4), "NAME");
  // The area still holds NAME, so the zero at area[2] shows that the rest is cleared before the
  // copy.
  TextToFixed("AB", area, 6);
  EXPECT_EQ(area[2], 0);
  EXPECT_EQ(NameFromBytes(area, 6), "AB");
  EXPECT_EQ(CompareText("ab", "abc"), -1);
  EXPECT_EQ(CompareText("abc", "ab"), 1);
  EXPECT_EQ(CompareText("ab", "ab"), 0);
  EXPECT_EQ(CompareText("\x81", "z"), 1);  // unsigned bytes
}

}  // namespace
}  // namespace table
