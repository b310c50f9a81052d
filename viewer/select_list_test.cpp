#include "viewer/select_list.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(SelectListTest, KeyAndMatching) {
  struct Case {
    std::string criterion, first_value, value;
    bool match;
    const char* code_page = "cp437";
  } const kCases[] = {
      {"sm", "Jones     ", "Smith     ", true},
      {"SM", "Jones     ", "smythe    ", true},
      {"sm", "Jones     ", "Jones     ", false},
      {"", "Jones     ", "anything  ", true},
      // A criterion longer than the field is cut to the field's length.
      {"abcdef", "abc", "ABC", true},
      // Numbers are right-aligned: leading blanks must be typed.
      {"12", "   12", "   12", false},
      {"   12", "   12", "   12", true},
      // Letters beyond ASCII fold as the table's code page has them.
      {"\x82", "Jones     ", "\x90lan    ", true},            // cp437 é É
      {"\xE9", "Jones     ", "\xC9lan    ", true, "cp1252"},  // é É
      {"\xE9", "Jones     ", "\x90lan    ", false, "cp1252"},
      {"\xE0", "Jones     ", "\xC0\xED\xE4\xF0\xE5\xE9", true, "cp1251"},  // а А
      {"\xC3\xA9", "Jones     ", "\xC3\x89lan   ", true, "utf-8"},         // é É
      {"\xD0\xB6", "Jones     ", "\xD0\x96uk   ", true, "utf-8"},          // ж Ж
      {"\xC3\xA9", "Jones     ", "\xC3\xA8lan   ", false, "utf-8"},
      {"el", "Jones     ", "ELAN      ", true, "utf-8"},
      {"\x82\x81", "Jones     ",
       "\x82\x60"
       "bc   ",
       true, "cp932"},  // fullwidth a A
      // A trail byte in the range of the ASCII letters is no letter.
      {"\x83\x41", "Jones     ", "\x83\x61    ", false, "cp932"},
      {"\xA4\xA4", "Jones     ", "\xA4\xA4    ", true, "cp936"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.criterion + "|" + c.value + "|" + c.code_page);
    const table::CodePage page = *table::CodePage::Named(c.code_page);
    EXPECT_EQ(SelectMatches(page, c.value, SelectKey(page, c.criterion, c.first_value)), c.match);
  }
}

TEST(SelectListTest, SortByUnsignedBytesPrefixFirst) {
  std::vector<SelectEntry> entries = {{"b", 1},  {"\x82x", 2}, {"a", 3},
                                      {"ab", 4}, {"B", 5},     {"a", 6}};
  SortEntries(entries);
  std::vector<std::string> texts;
  for (const SelectEntry& e : entries) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "a", "ab", "b", "\x82x"}));
  // Every record is still there once, with its own text.
  const std::string kTextOf[] = {"b", "\x82x", "a", "ab", "B", "a"};
  for (const SelectEntry& e : entries) EXPECT_EQ(e.text, kTextOf[e.record - 1]);
}

TEST(SelectListTest, AppendEntryIsCentredInTheWidth) {
  EXPECT_EQ(AppendEntryText(20), "     - APPEND -     ");
  EXPECT_EQ(AppendEntryText(11), "- APPEND - ");
  EXPECT_EQ(AppendEntryText(10), "- APPEND -");
  EXPECT_EQ(AppendEntryText(4), "- AP");
  // A list wider than its window: centred in the part the window shows.
  EXPECT_EQ(AppendEntryText(30, 20), "     - APPEND -     " + std::string(10, ' '));
  EXPECT_EQ(AppendEntryText(20, 30), "     - APPEND -     ");
  EXPECT_EQ(FitDisplay(table::CodePage(), "abc", 5), "abc  ");
  EXPECT_EQ(FitDisplay(table::CodePage(), "abcdef", 5), "abcde");
  // A UTF-8 character that would be cut goes whole.
  EXPECT_EQ(FitDisplay(*table::CodePage::Named("utf-8"), "abcd\xC3\xA9", 5), "abcd ");
}

}  // namespace
}  // namespace viewer
