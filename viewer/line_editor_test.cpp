#include "viewer/line_editor.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "table/code_page.h"
#include "viewer/screen_fixture.h"

namespace viewer {
namespace {

namespace scan = platform::scan;

struct Case {
  const char* name;
  const char* start;
  int width;
  bool stay_in_field;
  const char* keys;
  const char* result;
  uint8_t last_key;
  bool extended;
  bool abort;
  bool changed;
  int beeps;
};

const Case kCases[] = {
    {"one-character field: first key replaces and ends", "N", 1, false, "y", "y", 'y', false, false,
     true, 0},
    {"one-character field, stay in field", "N", 1, true, "y<Enter>", "y", 13, false, false, true,
     0},
    {"first printable key replaces the text", "hello", 10, false, "ab<Enter>", "ab", 13, false,
     false, true, 0},
    {"a movement first keeps the text", "hello", 10, false, "<Right>X<Enter>", "hXello", 13, false,
     false, true, 0},
    {"a special key without a meaning also keeps it", "ab", 5, false, "<F9>z<Enter>", "zab", 13,
     false, false, true, 0},
    {"overwrite mode replaces", "hello", 10, false, "<Ins>ab<Enter>", "abllo", 13, false, false,
     true, 0},
    {"backspace, home and delete", "hello", 10, false, "<End><BS><Home><Del><Enter>", "ell", 13,
     false, false, true, 0},
    {"left stops at the first column", "ab", 5, false, "<Left><Left>X<Enter>", "Xab", 13, false,
     false, true, 0},
    {"stay in field: typing at the end of a full field beeps", "abc", 3, true, "<End>x<Enter>",
     "abx", 13, false, false, true, 1},
    {"insert into a full field drops the last character", "abc", 3, false, "<Right>X<Enter>", "aXb",
     13, false, false, true, 1},
    {"filling the field ends the entry by itself", "ab", 3, false, "<End>c", "abc", 'c', false,
     false, true, 0},
    {"right past the end of a full field ends the entry", "abc", 3, false, "<End><Right>", "abc",
     scan::kRight, true, false, false, 0},
    {"ESC returns the start text after edits", "hello", 10, false, "abc<Esc>", "hello", 27, false,
     true, false, 0},
    {"Up ends as Enter", "x", 5, false, "<Up>", "x", scan::kUp, true, false, false, 0},
    {"PgDn ends as Enter", "x", 5, false, "<PgDn>", "x", scan::kPgDn, true, false, false, 0},
    {"Tab ends", "x", 5, false, "<Tab>", "x", 9, false, false, false, 0},
    {"Shift-Tab ends", "x", 5, false, "<S-Tab>", "x", scan::kShiftTab, true, false, false, 0},
    {"Ctrl-O ends", "x", 5, false, "<C-O>", "x", 15, false, false, false, 0},
    {"Ctrl-End ends", "x", 5, false, "<C-End>", "x", scan::kCtrlEnd, true, false, false, 0},
    {"Ctrl-W ends as Ctrl-End", "x", 5, false, "<C-W>", "x", scan::kCtrlEnd, true, false, false, 0},
    {"Ctrl-Home ends", "x", 5, false, "<C-Home>", "x", scan::kCtrlHome, true, false, false, 0},
    {"a start text longer than the field is cut to it", "abcdefgh", 3, false, "<Left>x<Enter>",
     "xab", 13, false, false, true, 1},
    {"a long start text kept unchanged by Enter", "abcdefgh", 3, false, "<Enter>", "abc", 13, false,
     false, true, 0},
    {"a typed character is kept as its CP437 code", "x", 5, false, "\u00e9\u2591<Enter>",
     "\x82\xB0", 13, false, false, true, 0},
    {"a character code page 437 lacks beeps and is no key", "ab", 5, false, "\u20ac<End>c<Enter>",
     "abc", 13, false, false, true, 1},
    {"ESC still returns the whole start text", "abcdefgh", 3, false, "<Home><Esc>", "abcdefgh", 27,
     false, true, false, 0},
};

TEST(LineEditorTest, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedScreen s(c.keys);
    LineEditor editor(s.screen());
    editor.set_stay_in_field(c.stay_in_field);
    const std::string result = editor.EditLine(c.start, 5, 3, c.width);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(s.screen().last_key(), c.extended ? platform::Key::Extended(c.last_key)
                                                : platform::Key::Char(char32_t{c.last_key}));
    EXPECT_EQ(s.screen().AbortFlag(), c.abort);
    EXPECT_EQ(editor.changed(), c.changed);
    EXPECT_EQ(s.beeps(), c.beeps);
    EXPECT_TRUE(s.AllKeysRead());
  }
}

// Records where the cursor stood when each key was handled.
class ProbeEditor : public LineEditor {
 public:
  using LineEditor::LineEditor;
  void SpecialKey() override {
    cursor_columns.push_back(screen().WhereX());
    rows.push_back(ScriptedScreen::Row(screen().grid(), 3));
    if (key() == platform::Key::Extended(scan::kF10)) {
      EndEntry();
      return;
    }
    LineEditor::SpecialKey();
  }
  std::vector<int> cursor_columns;
  std::vector<std::string> rows;
};

TEST(LineEditorTest, DrawsInTheCurrentAttributeAndKeepsTheCursorInTheField) {
  ScriptedScreen s("<End>xy<Left><Enter>");
  Screen& screen = s.screen();
  screen.HighlightColours();
  ProbeEditor editor(screen);
  EXPECT_EQ(editor.EditLine("abc", 5, 3, 4), "abcy");
  // End on "abc" in a 4-wide field: column 5 + 3; after x the field is full
  // and stays (stay in field is the default); y replaces the last column.
  EXPECT_EQ(s.beeps(), 1);
  ASSERT_EQ(editor.cursor_columns.size(), 3u);
  EXPECT_EQ(editor.cursor_columns[0], 5);      // at End, cursor on "a"
  EXPECT_EQ(editor.cursor_columns[1], 5 + 3);  // Left pressed: on the last column
  EXPECT_EQ(editor.rows[2].substr(0, 10), "    abcy  ");
  EXPECT_EQ(s.Attr(5, 3), platform::MakeAttr(0, 7));
  EXPECT_EQ(s.Attr(9, 3), platform::MakeAttr(7, 0));  // nothing past the width
  EXPECT_EQ(s.grid().cursor().shape, platform::CursorShape::kUnderline);
  EXPECT_TRUE(screen.InsertMode());
}

TEST(LineEditorTest, InsToggleChangesTheCursorShape) {
  ScriptedScreen s("<Ins><F10>");
  ProbeEditor editor(s.screen());
  EXPECT_EQ(editor.EditLine("abc", 1, 3, 5), "abc");
  EXPECT_FALSE(s.screen().InsertMode());
  // The override's own key ended the entry with last_key() kept at F10.
  EXPECT_EQ(s.screen().last_key(), platform::Key::Extended(scan::kF10));
  // Insert shape while editing, overwrite shape afterwards.
  EXPECT_EQ(s.Shot(0).cursor().shape, platform::CursorShape::kHalfBlock);
  EXPECT_EQ(s.Shot(1).cursor().shape, platform::CursorShape::kUnderline);
  EXPECT_EQ(s.grid().cursor().shape, platform::CursorShape::kUnderline);
}

TEST(LineEditorTest, WideFieldScrollsSidewaysInItsColumns) {
  std::string start;
  for (int i = 0; i < 10; ++i) start += "0123456789";
  ScriptedScreen s("<End><Home><Right>Z<F10>");
  Screen& screen = s.screen();
  screen.PutText(1, 3, std::string(30, '.'));
  ProbeEditor editor(screen);
  const std::string result = editor.EditLine(start, 5, 3, 100, 10);
  // Shown: the first 10 characters, then after End the last 10 (cursor on
  // the last column, the 100th character), then back at the start.
  EXPECT_EQ(s.Row(s.Shot(0), 3, 1, 16), "....0123456789..");
  EXPECT_EQ(s.Row(s.Shot(1), 3, 1, 16), "....0123456789..");
  EXPECT_EQ(s.Shot(1).cursor().x, 4 + 9);
  EXPECT_EQ(s.Row(s.Shot(2), 3, 1, 16), "....0123456789..");
  EXPECT_EQ(s.Shot(2).cursor().x, 4);
  EXPECT_EQ(s.Shot(3).cursor().x, 5);
  // Z went into the full field at position 2: the last character is dropped.
  EXPECT_EQ(result, "0Z" + start.substr(1, 98));
  EXPECT_EQ(result.size(), 100u);
  EXPECT_EQ(s.Row(3, 1, 16), "....0Z12345678..");
  EXPECT_EQ(s.beeps(), 1);
}

TEST(LineEditorTest, WideFieldShowsTheTailWhenTheCursorGoesRight) {
  ScriptedScreen s("<End>abcdefghijklmno<F10>");
  ProbeEditor editor(s.screen());
  const std::string result = editor.EditLine("0123", 1, 3, 30, 8);
  EXPECT_EQ(result, "0123abcdefghijklmno");
  // 19 characters, cursor on position 20: the columns show 13..20.
  EXPECT_EQ(s.Row(3, 1, 9), "ijklmno  ");
  EXPECT_EQ(s.grid().cursor().x, 7);
}

// A wide character takes two of the field's columns: the field keeps to
// its columns (the cells after it stay), and the cursor stands on the
// character's first cell.
TEST(LineEditorTest, WideCharactersTakeTwoColumnsOfTheField) {
  auto utf8 = table::CodePage::Named("utf-8");
  ASSERT_TRUE(utf8.ok());
  ScriptedScreen s("<Right><Right>中<End><F10>");
  Screen& screen = s.screen();
  screen.PutText(1, 3, std::string(20, '.'));
  ProbeEditor editor(screen);
  editor.set_code_page(*utf8);
  // 日本語 and three blanks: 12 bytes, 6 characters; the field shows 12
  // columns, 9 of them these characters' own.
  const std::string result = editor.EditLine("日本語   ", 5, 3, 12);
  EXPECT_EQ(s.Row(s.Shot(0), 3, 1, 20), "....日本語      ....");
  EXPECT_EQ(s.Shot(2).cursor().x, 4 + 4);  // on 語
  // 中 went in before 語; the blanks that no longer fit went, with a beep,
  // and the cursor stayed, as in a full field of any code page.
  EXPECT_EQ(result, "日本中語");
  EXPECT_EQ(s.Row(s.Shot(3), 3, 1, 20), "....日本中語    ....");
  EXPECT_EQ(s.Shot(3).cursor().x, 4 + 4);  // on 中
  // End: past the last character, the first column after the text.
  EXPECT_EQ(s.Shot(4).cursor().x, 4 + 8);
  EXPECT_EQ(s.Row(3, 1, 20), "....日本中語    ....");
}

}  // namespace
}  // namespace viewer
