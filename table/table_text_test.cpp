#include "table/table_text.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace table {
namespace {

CodePage Page(std::string_view name) { return *CodePage::Named(name); }

// In code page 437 every byte shows as the screen's own glyph.
TEST(TableText, Cp437TablesShowTheScreensGlyphs) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(TableToScreen(CodePage(), all), platform::Cp437ToCodePoints(all));
  EXPECT_EQ(TypedToTable(CodePage(), U'ü'), "\x81");
  EXPECT_EQ(TypedToTable(CodePage(), U'€'), "");
}

TEST(TableText, CharactersAndWhereTheyStart) {
  struct Case {
    const char* page;
    std::string bytes;
    std::u32string shown;
    std::vector<size_t> starts;
  } const kCases[] = {
      {"cp1252", "Caf\xE9\x81", U"Café\uFFFD", {0, 1, 2, 3, 4, 5}},
      {"utf-8", "Caf\xC3\xA9!", U"Café!", {0, 1, 2, 3, 5, 6}},
      {"utf-8", "a\xC3", U"a\uFFFD", {0, 1, 2}},  // a character cut at the end
      {"cp932",
       "\x93\x8C"
       "a",
       U"東a",
       {0, 2, 3}},
      {"cp1251", "", U"", {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(TableToScreen(Page(c.page), c.bytes), c.shown);
    EXPECT_EQ(CharacterStarts(Page(c.page), c.bytes), c.starts);
  }
  EXPECT_EQ(TypedToTable(Page("cp1252"), U'€'), "\x80");
  EXPECT_EQ(TypedToTable(Page("utf-8"), U'€'), "\xE2\x82\xAC");
  EXPECT_EQ(TypedToTable(Page("cp1251"), U'é'), "");
}

// Every editor steps over characters with these: forward and back they
// meet the same starts as CharacterStarts, a byte that is no character is
// one of its own, and columns count a CJK character twice.
TEST(TableText, SteppingOverCharactersAndColumns) {
  struct Case {
    const char* page;
    std::string bytes;
    int columns;
    std::vector<size_t> at_column;  // PrefixWithin for columns 0, 1, 2...
  } const kCases[] = {
      {"cp1252", "Caf\xE9", 4, {0, 1, 2, 3, 4, 4}},
      {"utf-8", "a\xC3\xA9\xE2\x82\xAC", 3, {0, 1, 3, 6}},
      // 東 takes columns 1 and 2: both land on it.
      {"utf-8", "a\xE6\x9D\xB1z", 4, {0, 1, 1, 4, 5}},
      // Bytes that are no character: a lone continuation, a lead without
      // its continuation, a four-byte lead cut short.
      {"utf-8",
       "\x82"
       "a\xC3"
       "b\xF0\x9F",
       6,
       {0, 1, 2, 3, 4, 5, 6}},
      // An emoji of four bytes, two columns; a combining acute (no column)
      // goes with the letter before it.
      {"utf-8",
       "\xF0\x9F\x98\x80"
       "e\xCC\x81"
       "x",
       4,
       {0, 0, 4, 7, 8}},
      // 東京: the trail byte of 東 (8Ch) is a lead byte too.
      {"cp932",
       "\x93\x8C\x8B\x9E"
       "a",
       5,
       {0, 0, 2, 2, 4, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " " + ::testing::PrintToString(c.bytes));
    const CodePage page = Page(c.page);
    const std::vector<size_t> starts = CharacterStarts(page, c.bytes);
    std::vector<size_t> forward = {0}, backward = {c.bytes.size()};
    for (size_t at = 0; at < c.bytes.size();)
      forward.push_back(at = NextCharStart(page, c.bytes, at));
    for (size_t at = c.bytes.size(); at > 0;)
      backward.insert(backward.begin(), at = CharStartBefore(page, c.bytes, at));
    EXPECT_EQ(forward, starts);
    EXPECT_EQ(backward, starts);
    EXPECT_EQ(TextColumns(page, c.bytes), c.columns);
    for (size_t col = 0; col < c.at_column.size(); ++col)
      EXPECT_EQ(PrefixWithin(page, c.bytes, static_cast<int>(col)), c.at_column[col]) << col;
  }
}

}  // namespace
}  // namespace table
