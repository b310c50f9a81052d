/*
 * Runs the console on a headless terminal that plays a key script, then compares the grid's text
 * and colours, the cursor and the bell count with what is expected. Start builds terminal, session
 * and console afresh and must come before a test touches console_; tests of the static helpers do
 * without it. Keys are queued by the script up front, so one Start can serve several prompts in a
 * row. Row and AttrAt take the console's 1-based positions and convert them for the grid.
 */
#include "platform/basic_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/headless_terminal.h"

namespace platform {
namespace {

// A console on a headless session playing `script`.
class ConsoleTest : public ::testing::Test {
 protected:
  void Start(std::string_view script) {
    auto terminal = std::make_unique<HeadlessTerminal>(ParseKeyScript(script), nullptr, false);
    // The raw pointer is taken before the move, since the session then owns the terminal; it stays
    // usable only as long as that session lives.
    terminal_ = terminal.get();
    session_ = std::make_unique<Session>(std::move(terminal));
    console_ = std::make_unique<BasicConsole>(*session_);
  }
  // Row `row` (1-based) of the screen as UTF-8, trailing blanks dropped.
  std::string Row(int row) const {
    // Cells that show 0 add nothing, so a wide character appears once although it takes two cells.
    // An offset in the result therefore matches a column only in rows of single-byte, one-cell
    // characters.
    std::string text;
    for (int x = 0; x < kColumns; ++x)
      if (char32_t shown = session_->grid().ShownAt(x, row - 1); shown != 0)
        AppendUtf8(text, shown);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  uint8_t AttrAt(int row, int column) const {
    return session_->grid().At(column - 1, row - 1).attr;
  }

  HeadlessTerminal* terminal_ = nullptr;
  std::unique_ptr<Session> session_;
  // Declared after the session so that it is destroyed first, as it holds a reference to it.
  std::unique_ptr<BasicConsole> console_;
};

TEST_F(ConsoleTest, NumbersHaveAPrintFormAndATextForm) {
  struct Case {
    long value;
    const char* print;
    const char* text;
  } const kCases[] = {{5, " 5 ", " 5"},
                      {0, " 0 ", " 0"},
                      {-3, "-3 ", "-3"},
                      {68, " 68 ", " 68"},
                      {101, " 101 ", " 101"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BasicConsole::PrintForm(c.value), c.print);
    EXPECT_EQ(BasicConsole::NumberText(c.value), c.text);
  }
}

TEST_F(ConsoleTest, PrintZonesWrapAndScroll) {
  Start("");
  ASSERT_TRUE(console_->Color(14, 1));
  console_->Print("A");
  console_->NextZone();
  EXPECT_EQ(console_->Column(), 15);
  // Three more commas go through columns 29 and 43 to 57.
  console_->NextZone();
  console_->NextZone();
  console_->NextZone();
  EXPECT_EQ(console_->Column(), 57);
  console_->Print("E");
  // Printing "E" moved the cursor to column 58, which still counts as the last zone.
  console_->NextZone();  // from the last zone to the next line
  EXPECT_EQ(console_->Row(), 2);
  EXPECT_EQ(console_->Column(), 1);
  EXPECT_EQ(Row(1), "A" + std::string(55, ' ') + "E");
  EXPECT_EQ(AttrAt(1, 1), MakeAttr(14, 1));

  // Printing past column 80 wraps; exactly 80 characters then a line end
  // gives no empty line.
  console_->Locate(3, 75);
  // Columns 75-80 take six digits, and the other four continue on row 4.
  console_->Print("0123456789");
  EXPECT_EQ(Row(3).substr(74), "012345");
  EXPECT_EQ(Row(4), "6789");
  console_->Locate(5, 1);
  console_->Print(std::string(80, 'x'));
  // The 80th character leaves the wrap pending, and this line end uses it up: the cursor reaches
  // row 6, not 7.
  console_->NewLine();
  EXPECT_EQ(console_->Row(), 6);

  // Ending a line on row 24 scrolls rows 1-24; the key line stays.
  console_->SetSoftKey(1, "QSL   \r");
  console_->ShowKeyLine(15, 0);
  console_->Locate(1, 1);
  console_->Print("TOP");
  console_->Locate(24, 1);
  console_->Print("BOTTOM");
  console_->NewLine();
  EXPECT_EQ(Row(1), "");  // row 2 (empty) moved up
  EXPECT_EQ(Row(23), "BOTTOM");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25).substr(0, 7), "1QSL   ");
  EXPECT_EQ(console_->Row(), 24);
}

// The widths come from the C library's UTF-8 locale. On a system without one every character
// counts as one column, and the layout expected here does not come about.
TEST_F(ConsoleTest, CodePointsAreLaidOutByTheirWidths) {
  Start("");
  console_->Locate(3, 77);
  // The second ideograph would be cut at column 80: it goes to the next row.
  console_->PrintChars(U"a\u4e2d\u6587e\u0301\x07");
  EXPECT_EQ(Row(3), std::string(76, ' ') + "a\u4e2d");  // columns 77-79
  // Grid positions are 0-based: this is column 80 of row 3, filled with a blank because only one
  // cell was left.
  EXPECT_EQ(session_->grid().At(79, 2).ch, U' ');
  EXPECT_EQ(Row(4), "\u6587e\u00b7");  // the accent dropped, the bell a neutral glyph
  EXPECT_EQ(terminal_->bells(), 0);
}

TEST_F(ConsoleTest, ColourRangeAndControlCodes) {
  Start("");
  EXPECT_TRUE(console_->Color(31, 15));
  // Background 15 is accepted but stored as 7, while foreground 31 brings the blink bit.
  EXPECT_EQ(console_->Attr(), MakeAttr(31, 7) | kBlinkBit);
  EXPECT_FALSE(console_->Color(32, 0));
  EXPECT_FALSE(console_->Color(0, 16));
  EXPECT_FALSE(console_->Color(-1, 0));
  EXPECT_EQ(console_->Attr(), MakeAttr(31, 7) | kBlinkBit);  // unchanged

  console_->Locate(1, 1);
  console_->Print("A\aB");  // program text: the bell rings, nothing shown
  // The literal is split because "\x1BE" would read as one hex escape, and the length is given
  // explicitly. The text follows "AB", so its three control codes land in cells 3, 5 and 7.
  console_->PrintText(
      std::string("C\aD\x1B"
                  "E\x7F",
                  6));  // foreign: neutral glyphs
  EXPECT_EQ(terminal_->bells(), 1);
  EXPECT_EQ(session_->grid().At(0, 0).ch, 'A');
  EXPECT_EQ(session_->grid().At(1, 0).ch, 'B');
  EXPECT_EQ(session_->grid().At(3, 0).ch, Cp437ToUnicode(kNeutralGlyph));
  EXPECT_EQ(session_->grid().At(5, 0).ch, Cp437ToUnicode(kNeutralGlyph));
  EXPECT_EQ(session_->grid().At(7, 0).ch, Cp437ToUnicode(kNeutralGlyph));
}

// The cases cover blanks dropped in front but kept behind, a comma inside quotes, a quote left
// open, and an entry that is empty because the comma comes first.
TEST_F(ConsoleTest, EntryRules) {
  struct Case {
    const char* typed;
    const char* entry;
  } const kCases[] = {
      {"   CQ", "CQ"},    {"CQ,20", "CQ"},    {"C ", "C "}, {"\"A, B\" x", "A, B"},
      {"\"open", "open"}, {"\tTUNE", "TUNE"}, {"", ""},     {",X", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(BasicConsole::ApplyEntryRules(c.typed), c.entry);
  }
}

// The upper limit here is 9999, so "10000" fails the range check, while the eleven nines are given
// up at the seventh digit. "12.0" fails although its value is whole, because a point is not a
// digit.
TEST_F(ConsoleTest, WholeNumbers) {
  struct Case {
    const char* entry;
    std::optional<long> value;
  } const kCases[] = {
      {"1968", 1968}, {" 12 ", 12},  {"-5", -5},          {"+7", 7},          {"", 0},
      {"12.5", {}},   {"12.0", {}},  {"abc", {}},         {"1e3", {}},        {"-", {}},
      {"9999", 9999}, {"10000", {}}, {"99999999999", {}}, {"-32768", -32768}, {"-32769", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(BasicConsole::ParseWholeNumber(c.entry, kWholeNumberMin, 9999), c.value);
  }
}

TEST_F(ConsoleTest, LineInputEditsEchoesAndKeepsTypeAhead) {
  Start("AX<BS>B,C\nNEXT\n");
  console_->Locate(23, 1);
  EXPECT_EQ(console_->InputLine("QRU"), "AB");
  // The echo keeps everything typed, including the part after the comma that the returned entry
  // lacks; the erased X is gone from both.
  EXPECT_EQ(Row(23), "QRU? AB,C");
  EXPECT_EQ(console_->Row(), 24);
  EXPECT_EQ(console_->Column(), 1);
  EXPECT_EQ(console_->InputLine("AGAIN"), "NEXT");  // typed ahead
}

TEST_F(ConsoleTest, LineInputStaysWithinItsColumns) {
  Start(std::string(60, 'A') + "\n" + std::string(90, 'B') + "\n");
  console_->Locate(23, 1);
  // "QRU? " fills columns 1-5, which leaves 39 cells up to column 44; the other 21 letters are
  // dropped and the line end still works.
  EXPECT_EQ(console_->InputLine("QRU", 44), std::string(39, 'A'));  // columns 6-44
  EXPECT_EQ(Row(23), "QRU? " + std::string(39, 'A'));
  console_->Locate(10, 1);
  // The entry starts in column 4 and may grow to 80 - 4 = 76 characters, leaving column 80 for the
  // cursor.
  EXPECT_EQ(console_->InputLine("X"), std::string(76, 'B'));  // the cursor stays on the row
  EXPECT_EQ(Row(11), "");
}

TEST_F(ConsoleTest, FunctionKeysTypeTheirTextAndEnter) {
  // The script has no Enter of its own: both prompts end through the carriage return in the key
  // texts. F6 is left for the second prompt.
  Start("X<F1><F6>");
  console_->SetSoftKey(1, "QSL   \r");
  console_->SetSoftKey(6, "      \r");
  console_->Locate(10, 1);
  EXPECT_EQ(console_->InputLine("QRU"), "XQSL   ");
  EXPECT_EQ(console_->InputLine("QRU"), "");  // a blank key gives an empty entry
}

TEST_F(ConsoleTest, KeyLineShowsDigitsAndExchangedColours) {
  Start("");
  const char* texts[] = {"QSL   \r", "DUP   \r", "CALL  \r", "TUNE  \r", "CHECK \r",
                         "CQ    \r", "SEND  \r", "REPEAT\r", "LOG   \r", "+MORE \r"};
  for (int k = 1; k <= 10; ++k) console_->SetSoftKey(k, texts[k - 1]);
  console_->ShowKeyLine(15, 1);
  EXPECT_EQ(Row(25),
            "1QSL    2DUP    3CALL   4TUNE   5CHECK  6CQ     7SEND   8REPEAT 9LOG    0+MORE");
  EXPECT_EQ(AttrAt(25, 1), MakeAttr(15, 1));
  // Foreground 15 on 1 turns into 1 on 7, as a background keeps only the lower three bits of the
  // colour.
  EXPECT_EQ(AttrAt(25, 2), MakeAttr(1, 7));
  EXPECT_EQ(AttrAt(25, 8), MakeAttr(15, 1));
  console_->Cls();  // CLS keeps a key line that is on
  EXPECT_EQ(Row(25).substr(0, 4), "1QSL");
}

TEST_F(ConsoleTest, NonNumbersAreAskedAgain) {
  Start("abc\n12.5\n1968\n");
  console_->Locate(5, 1);
  EXPECT_EQ(console_->InputWholeNumber("Year ", /*redo_message=*/true, 9999), 1968);
  // With the message, refused entries stay on the screen, and each new question starts two rows
  // further down.
  EXPECT_EQ(Row(5), "Year ? abc");
  EXPECT_EQ(Row(6), "?Redo from start");
  EXPECT_EQ(Row(7), "Year ? 12.5");
  EXPECT_EQ(Row(8), "?Redo from start");
  EXPECT_EQ(Row(9), "Year ? 1968");

  // A second Start gives an empty screen and a new script, so nothing of the first half remains.
  Start("x\n7\n");
  console_->Locate(23, 1);
  EXPECT_EQ(console_->InputWholeNumber("HOURS ", /*redo_message=*/false), 7);
  // Enter on row 23 moves the cursor to row 24 without scrolling, so the question is asked again
  // on its original row, and the 7 stands where the x was.
  EXPECT_EQ(Row(23), "HOURS ? 7");  // asked again in place
}

}  // namespace
}  // namespace platform
