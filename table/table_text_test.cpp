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

}  // namespace
}  // namespace table
