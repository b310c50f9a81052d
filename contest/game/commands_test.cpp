/*
 * Exercises the command table through its public calls and reads the results back from an emulated
 * screen. The first two tests look at the table and the key texts alone, while the others build a
 * contest, run a command or the full redraw, and compare screen cells by row and column, counted
 * from 1. The expected texts hold box-drawing bytes, so they fix the exact layout as well as the
 * wording.
 */
#include "contest/game/commands.h"

#include <gtest/gtest.h>

#include "contest/screens/screen.h"
#include "contest/testing/screen_test_fixture.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

// Row order decides these results: "C" also begins CHECK, COLOR and CQ, and "D" also begins DEBUG,
// so moving a row in the table can change what a short entry runs.
TEST(MatchCommand, AbbreviationsGoToTheFirstKeywordThatFits) {
  struct Case {
    const char* text;
    std::string_view keyword;
  } const kCases[] = {
      {"CA", "CALL"},
      {"C", "CALL"},
      {"CH", "CHECK"},
      {"CO", "COLOR"},
      {"CQ", "CQ"},
      {"SE", "SEND"},
      {"SEC", "SECTION"},
      {"RE", "REPEAT"},
      {"REP", "REPEAT"},
      {"RES", "RESTORE"},
      {"RESTOR", "RESTORE"},
      {"BA", "BAND "},
      {"BAND", "BAND "},
      {"BR", "BREAK"},
      {"QS", "QSL"},
      {"QR", "QRT"},
      {"DU", "DUPLICATE"},
      {"DUP", "DUPLICATE"},
      {"DE", "DEBUG"},
      {"LO", "LOG"},
      {"TU", "TUNE"},
      {"SA", "SAVE"},
      {"HE", "HELP"},
      {"WO", "WORKED"},
      {"+M", "+MORE"},
      {"+MORE", "+MORE"},
      {"D", "DUPLICATE"},
      // No match gives HELP: longer than the keyword, lower case, unknown words.
      {"CALLS", "HELP"},
      {"cq", "HELP"},
      {"HELLO", "HELP"},
      {"XYZ", "HELP"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kCommands[matchCommand(c.text)].keyword, c.keyword);
  }
}

TEST(SoftKeys, EveryTextIsSixCharactersAndEnter) {
  for (const auto& page : kSoftKeys)
    for (std::string_view text : page) {
      // A wrong size has to stop the test here, since back() on an empty text is undefined.
      ASSERT_EQ(text.size(), 7u);
      EXPECT_EQ(text.back(), '\r');
    }
}

TEST(SoftKeys, MoreSwitchesThePageAndBack) {
  TestContest t;
  ASSERT_TRUE(t.loadShipped());
  defineSoftKeys(t.contest());
  const std::string page0 = t.row(25);
  // Each key takes eight columns, its digit, six for the label and a blank, so ten keys fill the
  // 80 columns; F10 shows as 0.
  EXPECT_EQ(page0,
            "1QSL    2DUP    3CALL   4TUNE   5CHECK  6CQ     7SEND   8REPEAT 9LOG    0+MORE  ");
  EXPECT_EQ(moreCommand(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.state().softKeyPage, SoftKeyPage::kSecond);
  EXPECT_EQ(t.row(25),
            "1BREAK  2BAND   3QRT    4SAVE   5RESTOR 6       7       8COLOR  9HELP   0+MORE  ");
  moreCommand(t.contest());
  EXPECT_EQ(t.state().softKeyPage, SoftKeyPage::kFirst);
  EXPECT_EQ(t.row(25), page0);
}

// The whole contest screen, drawn by redrawScreen (ScreenTest).
TEST_F(ScreenTest, MessageAndLogWindows) {
  for (int i = 0; i < kLogLineCount; ++i)
    t_.contest().log.lines[i] =
        "ENTRY " + std::to_string(i + 2) + std::string(kLogLineWidth - 8, '.');
  t_.contest().log.lines[0] = "";  // a line not yet used
  redrawScreen(t_.contest());
  // An empty log line still has to print both borders and 44 blanks, or older text would stay on
  // the row.
  EXPECT_EQ(t_.text(3, 1, 46), "\xBA" + std::string(44, ' ') + "\xBA");
  // Log line i stands on screen row i + 3, so lines[1], "ENTRY 3", is on row 4 and lines[12],
  // "ENTRY 14", on row 15.
  EXPECT_EQ(t_.text(4, 2, 8), "ENTRY 3.");
  EXPECT_EQ(t_.text(15, 2, 9), "ENTRY 14.");
  EXPECT_EQ(t_.text(16, 1, 46), "\xC8" + std::string(44, '\xCD') + "\xBC");
  // The fresh message window: four blank rows, the cursor at (18, 2).
  EXPECT_EQ(t_.text(17, 1, 46), "\xC9" + std::string(44, '\xCD') + "\xBB");
  for (int row = 18; row <= 21; ++row)
    EXPECT_EQ(t_.text(row, 1, 46), "\xBA" + std::string(44, ' ') + "\xBA");
  EXPECT_EQ(t_.text(22, 1, 46), "\xC8" + std::string(44, '\xCD') + "\xBC");
  EXPECT_EQ(t_.contest().console.Row(), 18);
  EXPECT_EQ(t_.contest().console.Column(), 2);
  EXPECT_EQ(t_.attrAt(18, 1), attr(t_.contest().colours.messageColours));
  EXPECT_EQ(t_.attrAt(5, 1), attr(t_.contest().colours.mainColours));
  EXPECT_EQ(t_.text(1, 10, 38), "BRAVIK SWEEPSTAKES CONTEST Version 3.3");
  // A log line with a control character shows a neutral glyph.
  t_.contest().log.lines[5] =
      "A\x07"
      "B";
  drawLogWindow(t_.contest());
  // The literals are split before the B because a hex escape takes in every hex digit that follows
  // it.
  EXPECT_EQ(t_.text(8, 2, 3),
            "A\xFA"
            "B");
  EXPECT_EQ(t_.terminal().bells(), 0);
}

}  // namespace
}  // namespace bravik
