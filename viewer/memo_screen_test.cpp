#include "viewer/memo_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "platform/session.h"

namespace viewer {
namespace {

using table::kHardLineEnd;
using table::kSoftLineEnd;
using table::MemoLine;

constexpr uint8_t kHard = kHardLineEnd;
constexpr uint8_t kSoft = kSoftLineEnd;

using Dump = std::vector<std::string>;  // 25 rows of UTF-8 text

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Row 24 of the screen while the editor runs.
std::string StatusRow(int column, long line) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "Col: %2d   Line: %ld    ", column, line);
  return "│" + Pad(std::string(kMemoStatusText), 53) + Pad(numbers, 25) + "│";
}

// Runs the editor on a key script over a headless session, with a marked
// screen beneath it, and keeps every screen dumped on the way.
class MemoScreenTest : public ::testing::Test {
 protected:
  bool Run(std::string_view script, bool with_attributes = false) {
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    bool result = false;
    {
      auto terminal = std::make_unique<platform::HeadlessTerminal>(platform::ParseKeyScript(script),
                                                                   out, with_attributes);
      terminal_ = terminal.get();
      // A script that runs out would leave the editor waiting: fail loudly.
      platform::Session session(std::move(terminal), [](int) { std::abort(); });
      Screen screen(session);
      screen.PutText(1, 1, "RECORD FORM");
      result = EditMemo(screen, lines_, page_);
      abort_flag_ = screen.AbortFlag();
      insert_mode_ = screen.InsertMode();
      beeps_ = terminal_->beeps();
      final_ = session.grid();
    }
    std::rewind(out);
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    std::fclose(out);
    dumps_.clear();
    attrs_.clear();
    for (platform::DumpedScreen& screen : platform::ParseDump(text, with_attributes)) {
      dumps_.push_back(std::move(screen.rows));
      if (with_attributes) attrs_.push_back(std::move(screen.attributes));
    }
    return result;
  }
  // Row r (1-based) of dump d, trailing blanks removed.
  std::string Row(size_t d, int r) const {
    std::string row = dumps_.at(d).at(r - 1);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
  std::string FullRow(size_t d, int r) const { return dumps_.at(d).at(r - 1); }

  table::MemoLines lines_;
  table::CodePage page_;  // of the memo
  std::vector<Dump> dumps_;
  std::vector<Dump> attrs_;
  platform::HeadlessTerminal* terminal_ = nullptr;
  platform::Grid final_;
  bool abort_flag_ = false;
  bool insert_mode_ = true;
  int beeps_ = 0;
};

std::vector<MemoLine> NumberedLines(int count) {
  std::vector<MemoLine> lines;
  for (int i = 1; i <= count; ++i) lines.push_back({"line " + std::to_string(i), kHard});
  return lines;
}

TEST_F(MemoScreenTest, OpensWithStatusAndFirstLines) {
  lines_.lines = NumberedLines(30);
  lines_.line_width = 72;
  EXPECT_TRUE(Run("<dump><C-End>", /*with_attributes=*/true));
  ASSERT_GE(dumps_.size(), 1u);
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(Row(0, r), "line " + std::to_string(r));
  EXPECT_EQ(
      FullRow(0, 23), "╒" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╕");
  EXPECT_EQ(FullRow(0, 24), StatusRow(1, 1));
  // Edit area light grey on black, the status text yellow, its frame grey.
  EXPECT_EQ(attrs_[0][0].substr(0, 4), "0707");
  EXPECT_EQ(attrs_[0][23].substr(0, 6), "070E0E");
  EXPECT_EQ(attrs_[0][23].substr(54 * 2, 2), "0E");
  // Left with Ctrl-End: the screen beneath is back.
  EXPECT_EQ(final_.At(0, 0).ch, 'R');
  EXPECT_EQ(final_.At(0, 23).ch, ' ');
}

TEST_F(MemoScreenTest, TypingWrapsAtTheWidth) {
  lines_.line_width = 72;
  std::string words;
  for (int i = 0; i < 14; ++i) words += "word ";  // 70 characters
  EXPECT_TRUE(Run(words + "last<dump>" + "<Home>x<dump><C-End>"));
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(Row(0, 1), words.substr(0, 69));  // shown without its trailing blank
  EXPECT_EQ(Row(0, 2), "last");
  EXPECT_EQ(FullRow(0, 24), StatusRow(5, 2));
  // Typing at the start of the second line pushes nothing back up.
  EXPECT_EQ(Row(1, 2), "xlast");
  EXPECT_EQ(FullRow(1, 24), StatusRow(2, 2));
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{words, kSoft}, {"xlast", kHard}}));
  EXPECT_FALSE(abort_flag_);
  EXPECT_FALSE(insert_mode_);
}

TEST_F(MemoScreenTest, JoinSplitAndDeleteLines) {
  lines_.lines = {{"first line", kHard}, {"second", kHard}, {"third", kHard}};
  lines_.line_width = 72;
  EXPECT_TRUE(
      Run("<Down><BS><dump>"                    // join: "first linesecond"
          "<Right><Right><Right><Enter><dump>"  // split before "ond"
          "<Up><C-Y><dump>"                     // delete "first linesec"
          "<C-End>"));
  ASSERT_GE(dumps_.size(), 3u);
  EXPECT_EQ(Row(0, 1), "first linesecond");
  EXPECT_EQ(Row(0, 2), "third");
  EXPECT_EQ(Row(0, 3), "");
  EXPECT_EQ(FullRow(0, 24), StatusRow(11, 1));
  EXPECT_EQ(Row(1, 1), "first linesec");
  EXPECT_EQ(Row(1, 2), "ond");
  EXPECT_EQ(Row(1, 3), "third");
  EXPECT_EQ(FullRow(1, 24), StatusRow(1, 2));
  EXPECT_EQ(Row(2, 1), "ond");
  EXPECT_EQ(Row(2, 2), "third");
  EXPECT_EQ(Row(2, 3), "");
  EXPECT_EQ(FullRow(2, 24), StatusRow(1, 1));
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{"ond", kHard}, {"third", kHard}}));
}

TEST_F(MemoScreenTest, PagingThroughSeveralPages) {
  lines_.lines = NumberedLines(50);
  lines_.line_width = 72;
  EXPECT_TRUE(Run("<PgDn><dump><PgDn><PgDn><dump><PgUp><dump><Down><Down><dump><C-End>"));
  ASSERT_GE(dumps_.size(), 4u);
  struct Expect {
    int top;
    int line;
  } const kPages[] = {{22, 22}, {50, 50}, {29, 29}, {29, 31}};
  for (size_t d = 0; d < 4; ++d) {
    SCOPED_TRACE("dump " + std::to_string(d));
    for (int r = 1; r <= 22; ++r) {
      const int n = kPages[d].top + r - 1;
      EXPECT_EQ(Row(d, r), n <= 50 ? "line " + std::to_string(n) : "");
    }
    EXPECT_EQ(FullRow(d, 24), StatusRow(1, kPages[d].line));
  }
}

TEST_F(MemoScreenTest, HelpBoxOpensAndCloses) {
  lines_.lines = {{"text", kHard}};
  EXPECT_TRUE(Run("<F1><dump>x<dump><C-End>"));
  ASSERT_GE(dumps_.size(), 2u);
  std::string bar;
  for (int i = 0; i < 4; ++i) bar += "═";
  EXPECT_EQ(FullRow(0, 2).substr(0, 28), Pad("", 28));
  EXPECT_EQ(Row(0, 2), Pad("", 28) + "╒" + bar + "[ Edit Help ]" + bar + "╕");
  const char* const kHelp[] = {"Toggle Ins  - Ins",   "Delete Char - Del",
                               "Delete Line - Ctl-Y", "Quit        - Ctl-End",
                               "           or Ctl-W", "Press any Key"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Row(0, 3 + i), Pad("", 28) + "│" + Pad(kHelp[i], 21) + "│");
  EXPECT_EQ(Row(0, 1), "text");
  // The key that closed the box is not typed; the edit area is back.
  EXPECT_EQ(Row(1, 2), "");
  EXPECT_EQ(Row(1, 1), "text");
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{"text", kHard}}));
}

TEST_F(MemoScreenTest, EscGivesTheLinesBackUnchanged) {
  lines_.lines = {{"keep me", kHard}};
  lines_.line_width = 72;
  EXPECT_FALSE(Run("<C-Y>gone<Enter>more<Esc>"));
  EXPECT_TRUE(abort_flag_);
  EXPECT_FALSE(insert_mode_);
  EXPECT_EQ(final_.cursor().shape, platform::CursorShape::kUnderline);  // the normal shape
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{"keep me", kHard}}));
  EXPECT_EQ(final_.At(0, 0).ch, 'R');

  // Ctrl-W leaves as Ctrl-End does.
  lines_.lines.clear();
  EXPECT_TRUE(Run("new<C-W>"));
  EXPECT_FALSE(abort_flag_);
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{"new", kHard}}));
}

TEST_F(MemoScreenTest, OverwriteModeAndRefusedCharacter) {
  lines_.lines = {{"abcdef", kHard}};
  // U+00EC is CP437 8Dh, which the memo file would read as a soft line end.
  EXPECT_TRUE(Run("<Ins>XY<dump>ì<Ins>Z<C-End>"));
  EXPECT_EQ(Row(0, 1), "XYcdef");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(lines_.lines, (std::vector<MemoLine>{{"XYZcdef", kHard}}));
}

TEST_F(MemoScreenTest, WideLinesScrollSideways) {
  lines_.line_width = 100;
  const std::string typed = std::string(90, 'a') + "bcd";
  EXPECT_TRUE(Run(typed + "<dump><Home><dump><C-End>"));
  ASSERT_GE(dumps_.size(), 2u);
  // The cursor stands in column 94: columns 15 to 94 are shown.
  EXPECT_EQ(Row(0, 1), typed.substr(14));
  EXPECT_EQ(FullRow(0, 24), StatusRow(94, 1));
  EXPECT_EQ(Row(1, 1), typed.substr(0, 80));
}

TEST_F(MemoScreenTest, StatusLeavesNothingOfLongerNumbers) {
  lines_.lines = NumberedLines(10000);
  lines_.lines.back().text = std::string(120, 'z');
  lines_.line_width = 150;
  std::string script;
  for (int i = 0; i < 500; ++i) script += "<PgDn>";
  script += "<End><dump>";
  for (int i = 0; i < 500; ++i) script += "<PgUp>";
  script += "<Home><dump><C-End>";
  EXPECT_TRUE(Run(script));
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(FullRow(0, 24), StatusRow(121, 10000));
  EXPECT_EQ(FullRow(1, 24), StatusRow(1, 1));
}

// A UTF-8 memo of CJK characters, two columns each: the wrap and the
// status's column count screen columns, and neither edge of the window
// shows half a character.
TEST_F(MemoScreenTest, WideCharactersTakeTwoColumns) {
  page_ = *table::CodePage::Named("utf-8");
  std::string cjk;
  for (int i = 0; i < 40; ++i) cjk += "東";
  lines_.line_width = 72;
  EXPECT_TRUE(Run(cjk + "<dump><C-End>"));
  ASSERT_GE(dumps_.size(), 1u);
  EXPECT_EQ(Row(0, 1), cjk.substr(0, 36 * 3));
  EXPECT_EQ(Row(0, 2), cjk.substr(0, 4 * 3));
  EXPECT_EQ(FullRow(0, 24), StatusRow(9, 2));
  EXPECT_EQ(lines_.lines,
            (std::vector<MemoLine>{{cjk.substr(0, 36 * 3), kSoft}, {cjk.substr(0, 4 * 3), kHard}}));

  // 91 columns at a width of 100: at the end the window starts at column
  // 13, the right half of the sixth 東; at the start the 40th 東 would
  // take columns 80 and 81.
  lines_.lines.clear();
  lines_.line_width = 100;
  EXPECT_TRUE(Run("a" + cjk + cjk.substr(0, 5 * 3) + "<dump><Home><dump><C-End>"));
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(FullRow(0, 24), StatusRow(92, 1));
  EXPECT_EQ(FullRow(0, 1), " " + cjk.substr(0, 39 * 3) + " ");
  EXPECT_EQ(FullRow(1, 1), "a" + cjk.substr(0, 39 * 3) + " ");
}

}  // namespace
}  // namespace viewer
