#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp437, GlyphsOfTheCodesTheProgramsDraw) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  } const kCases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {'A', U'A'},      {127, U'\u2302'},
      {179, U'\u2502'}, {184, U'\u2555'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'},
      {190, U'\u255B'}, {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'}, {212, U'\u2558'},
      {213, U'\u2552'}, {219, U'\u2588'}, {130, U'\u00E9'}, {255, U'\u00A0'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.code));
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode);
  }
}

TEST(Cp437, EveryGlyphMapsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());  // the euro sign has no code
  EXPECT_FALSE(UnicodeToCp437(U'\n').has_value());
}

TEST(Cp437, Utf8OfBytes) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  EXPECT_EQ(AsciiUpper("ab\x82z"), "AB\x82Z");
}

TEST(Cp437, SystemTextInScreenCharacters) {
  struct Case {
    std::string utf8, cp437;
  } const kCases[] = {
      {"plain/NAME.DBF", "plain/NAME.DBF"},
      {"Donn\u00E9es",
       "Donn\x82"
       "es"},
      {"\u2554\u2550", "\xC9\xCD"},
      // No CP437 code (the euro sign, a control), a stray or cut byte: "?".
      {"\u20AC\t", "??"},
      {"a\xE9z", "a?z"},
      {"end\xC3", "end?"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

// A report's text: UTF-8 characters as themselves, any byte that forms
// none as its CP437 glyph; cut only between those units.
TEST(Cp437, ReportTexts) {
  struct Case {
    std::string text;
    std::string utf8;  // ReportTextToUtf8
  } const kCases[] = {
      {"plain/NAME.DBF", "plain/NAME.DBF"},
      {"Клиенты.DBF", "Клиенты.DBF"},
      {"日本.DBF", "日本.DBF"},
      {"Donn\x82"
       "es",
       "Données"},          // a CP437 byte, as read from a file
      {"\xC9\xCD", "╔═"},   // bytes that form no UTF-8
      {"end\xC3", "end├"},  // a cut character
      {"\x07"
       "Check\r\n",
       "•Check♪◙"},  // controls as glyphs
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReportTextToUtf8(c.text), c.utf8);
  }
  EXPECT_EQ(ReportTextToCodePoints("\x07\xC3\xA9\x82"), U"\x07é\u00E9");
  EXPECT_EQ(ReportTextCut("日本語", 2), 6u);
  EXPECT_EQ(ReportTextCut("a\x82"
                          "b",
                          2),
            2u);
  EXPECT_EQ(ReportTextCut("ab", 5), 2u);
  EXPECT_EQ(ReportTextFit("日本語", 8), 6u);
  EXPECT_EQ(ReportTextFit("ab\x82", 3), 3u);
  EXPECT_EQ(ReportTextFit("ab", 9), 2u);
}

}  // namespace
}  // namespace platform
