#include "platform/char_width.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(CharWidth, NarrowWideAndZeroWidthCharacters) {
  struct Case {
    char32_t ch;
    int columns;
  } const kCases[] = {
      {U'A', 1},      {U'\u00e9', 1},          {U'\u2550', 1},  // box drawing is narrow
      {U'\u0301', 0},                                           // combining acute accent
      {U'\u200b', 0},                                           // zero-width space
      {U'\u4e2d', 2}, {U'\u3042', 2},          {U'\uac00', 2},  // CJK, kana, hangul
      {U'\uff21', 2}, {U'\U0001F600', 2},                       // fullwidth A, emoji
      {U'\x07', 1},   {char32_t{0x110000}, 1},                  // shown as one neutral glyph
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.ch));
    EXPECT_EQ(CharColumns(c.ch), c.columns);
  }
}

TEST(CharWidth, TextColumnsAndWhatFits) {
  const std::u32string text = U"a\u4e2de\u0301\u6587";  // a 中 é(decomposed) 文
  EXPECT_EQ(TextColumns(text), 6);
  EXPECT_EQ(CharsThatFit(text, 0), 0u);
  EXPECT_EQ(CharsThatFit(text, 2), 1u);  // 中 would straddle the end
  EXPECT_EQ(CharsThatFit(text, 4), 4u);  // the accent goes with its e
  EXPECT_EQ(CharsThatFit(text, 5), 4u);
  EXPECT_EQ(CharsThatFit(text, 6), 5u);
}

}  // namespace
}  // namespace platform
