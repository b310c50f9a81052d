/*
 * Pins how typed text finds its command and how the soft keys look and switch. The first test
 * works on the command table alone; the last one loads a whole contest and reads screen row 25.
 */
#include "contest/engine/commands.h"

#include <gtest/gtest.h>

#include "contest/data/screen.h"
#include "contest/engine/test_contest.h"

namespace bravik {
namespace {

// An abbreviation may fit several keywords, and the order of the table decides: "C" gives CALL
// although CHECK, COLOR and CQ fit too.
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
      // Has to stop the test on a wrong size, since back() on an empty text is undefined.
      ASSERT_EQ(text.size(), 7u);
      EXPECT_EQ(text.back(), '\r');
    }
}

TEST(SoftKeys, MoreSwitchesThePageAndBack) {
  TestContest t;
  ASSERT_TRUE(t.LoadShipped());
  defineSoftKeys(t.contest());
  // Each of the ten keys takes eight columns, its digit, six characters and a blank, which fills
  // the 80 columns.
  const std::string page0 = t.Row(25);
  EXPECT_EQ(page0,
            "1QSL    2DUP    3CALL   4TUNE   5CHECK  6CQ     7SEND   8REPEAT 9LOG    0+MORE  ");
  EXPECT_EQ(moreCommand(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.state().softKeyPage, 1);
  EXPECT_EQ(t.Row(25),
            "1BREAK  2BAND   3QRT    4SAVE   5RESTOR 6       7       8COLOR  9HELP   0+MORE  ");
  moreCommand(t.contest());
  EXPECT_EQ(t.state().softKeyPage, 0);
  EXPECT_EQ(t.Row(25), page0);
}

}  // namespace
}  // namespace bravik
