/*
 * Checks the start-up, the dialogue and the endings of the contest through what they leave on a
 * simulated screen and in the contest state. A TestContest supplies in-memory files, scripted keys
 * and, where wanted, scripted random numbers, so a test can call one step alone or the whole of
 * runContest. Tests that skip the loading step set the state it would have filled by hand. Text
 * and colour attributes are read back by row and column, both counted from 1.
 */
#include "contest/game/contest_frame.h"

#include <gtest/gtest.h>

#include "contest/game/commands.h"
#include "contest/screens/failure.h"
#include "contest/screens/screen.h"
#include "contest/testing/configuration_file.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

// The good file comes first in the list and the empty one second, so success shows that the search
// stops at the first file that exists.
TEST(Configuration, LoadingShowsTheNoticeAndFindsTheFirstFile) {
  TestContest t;
  t.files().Bytes("shipped/DADU.SS");  // created empty: found, but fails
  std::string good = ConfigurationFile().call("K3LR").text();
  t.files().Bytes("DADU.SS").assign(good.begin(), good.end());
  EXPECT_TRUE(loadConfiguration(t.contest(), {"DADU.SS", "shipped/DADU.SS"}).ok());
  EXPECT_EQ(t.state().myCall, "K3LR");
  EXPECT_FALSE(isDefaultStationCall(t.contest()));
  // Success ends with the title in the configured main colours (14 on 1).
  EXPECT_EQ(t.text(1, 10, 38), "BRAVIK SWEEPSTAKES CONTEST Version 3.3");
  EXPECT_EQ(t.attrAt(1, 10), platform::MakeAttr(14, 1));

  // A fresh contest with no files at all: the stage must be the opening one, as distinct from the
  // reading failure of a file that exists but is bad.
  TestContest missing;
  EXPECT_EQ(
      configurationStage(loadConfiguration(missing.contest(), {"DADU.SS", "shipped/DADU.SS"})),
      FailureStage::kOpenConfiguration);
  // The loading notice in the start-up colours, blinking bright white on blue.
  EXPECT_EQ(missing.text(10, 30, 19), "QRX - LOADING CALLS");
  EXPECT_EQ(missing.attrAt(10, 30), platform::MakeAttr(31, 1));
}

// The report colours depend on how far reading got. Foreground and background take effect as a
// pair: in the last case the valid 15 is not used, because its background 16 is refused, and the
// report keeps the start-up colours.
TEST(Configuration, FailureIsReportedInTheAlertColoursReadSoFar) {
  struct Case {
    const char* name;
    ConfigurationFile file;
    uint8_t attr;  // of the report at (20, 10)
  } const kCases[] = {
      // Items 10 and 11 were read: the file's alert colours, 15 on 4.
      {"records cut short", ConfigurationFile().colour(10, "15").colour(11, "4").dropLastRecord(),
       platform::MakeAttr(15, 4)},
      {"bad colour after the alert pair",
       ConfigurationFile().colour(10, "15").colour(11, "4").colour(12, "99"),
       platform::MakeAttr(15, 4)},
      // The alert pair itself is bad: the start-up colours, 31 on 1.
      {"bad alert background", ConfigurationFile().colour(10, "15").colour(11, "16"),
       platform::MakeAttr(31, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new contest for each case, so colours read in one case cannot carry over to the next.
    TestContest t;
    std::string text = c.file.text();
    t.files().Bytes("DADU.SS").assign(text.begin(), text.end());
    platform::Status loaded = loadConfiguration(t.contest(), {"DADU.SS"});
    ASSERT_FALSE(loaded.ok());
    std::optional<FailureStage> failed = configurationStage(loaded);
    // The stage is dereferenced below, so the test must stop here if there is none.
    ASSERT_EQ(failed, FailureStage::kReadConfiguration);
    EXPECT_EQ(reportFailure(t.contest(), *failed), Flow::kEnd);
    EXPECT_EQ(t.text(20, 10, 26), "ERROR READING FILE DADU.SS");
    EXPECT_EQ(t.attrAt(20, 10), c.attr);
  }
}

// A "3" anywhere is enough, so "K1AB/3" does not get a second suffix.
TEST(CallArea, CallsBecomeCallAreaThreeCalls) {
  EXPECT_EQ(callAreaThreeCall("W3ABC"), "W3ABC");
  EXPECT_EQ(callAreaThreeCall("K1AB/3"), "K1AB/3");
  EXPECT_EQ(callAreaThreeCall("K1ABC"), "K1ABC/3");
  EXPECT_EQ(callAreaThreeCall("Q9XYZ"), "Q9XYZ/3");
}

TEST(SettleOperator, StartUpDialogue) {
  struct Case {
    const char* name;
    const char* configured;  // myCall from the file
    // One line for each question in turn. "Y\n\n   \nW3ABC\n1968\nN\n" says yes, gives an empty
    // call and a blank one, both asked again, then the call, the year and no to the instructions.
    const char* keys;
    const char* call;
    // The year less 1900 with a leading blank, not cut to two digits: 9999 gives " 8099".
    const char* check;
  } const kCases[] = {
      {"not a ham", "Q9XYZ", "N\nN\n", "Q9XYZ", " 68"},
      {"lower-case yes is no", "Q9XYZ", "yes\nN\n", "Q9XYZ", " 68"},
      {"empty call asked again", "Q9XYZ", "Y\n\n   \nW3ABC\n1968\nN\n", "W3ABC", " 68"},
      {"blanks after the call", "Q9XYZ", "Y\nK1ABC  \n1968\nN\n", "K1ABC/3", " 68"},
      {"portable 3 kept", "Q9XYZ", "Y\nK1AB/3\n2001\nN\n", "K1AB/3", " 101"},
      {"bad years asked again", "Q9XYZ", "Y\nK1ABC\nabc\n19.5\n1899\n1900\nN\n", "K1ABC/3", " 0"},
      {"configured call", "K1ABC", "1975\nN\n", "K1ABC/3", " 75"},
      {"year 9999", "W3XY", "99999\n9999\nN\n", "W3XY", " 8099"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestContest t(c.keys);
    // Stands for the loading step; "Q9XYZ" is the call that brings up the operator question.
    t.state().myCall = c.configured;
    drawTitle(t.contest());
    settleOperator(t.contest());
    EXPECT_EQ(t.state().myCall, c.call);
    EXPECT_EQ(t.state().myCheck, c.check);
  }
}

TEST(SettleOperator, ScreenOfTheDialogue) {
  TestContest t("Y\nK1ABC\nabc\n1899\n1968\nN\n");
  t.state().myCall = "Q9XYZ";
  drawTitle(t.contest());
  settleOperator(t.contest());
  const char* kRows[] = {
      "Are you a HAM Radio Operator? Y",
      "Your Call? K1ABC",
      "Year First Licensed (19XX) ? abc",
      "?Redo from start",
      "Year First Licensed (19XX) ? 1899",
      "YOU MUST HAVE BEEN LICENSED BEFORE 1900",
      "Year First Licensed (19XX) ? 1968",
      "",
      "The Station CALL is K1ABC/3",
      "The QTH is Silver Spring, Maryland",
      "",
      "",
      "DO YOU NEED INSTRUCTIONS ? N",
  };
  // The dialogue fills rows 5 to 17, starting where settleOperator places the cursor for the
  // default call. A refused year takes two rows, one for the answer and one for the message.
  for (int i = 0; i < 13; ++i) {
    std::string row = t.row(5 + i);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, kRows[i]) << "row " << 5 + i;
  }
  // The configured call asks for the year right below the title.
  TestContest configured("1968\nN\n");
  configured.state().myCall = "W3LPL";
  drawTitle(configured.contest());
  settleOperator(configured.contest());
  // Row 2, because the cursor is moved to row 5 only for the default call.
  EXPECT_EQ(configured.text(2, 1, 33), "Year First Licensed (19XX) ? 1968");
}

// Runs the real start-up order with a missing file. The title is on black here because the second
// title, in configured colours, is drawn only after a successful load.
TEST(RunContest, StopsWhenLoadingFails) {
  TestContest t;  // no DADU.SS anywhere
  EXPECT_EQ(runContest(t.contest(), {"DADU.SS", "shipped/DADU.SS"}), 1);
  // The first title in the start-up colours, the notice, the message.
  EXPECT_EQ(t.text(1, 10, 38), "BRAVIK SWEEPSTAKES CONTEST Version 3.3");
  EXPECT_EQ(t.attrAt(1, 10), platform::MakeAttr(14, 0));
  EXPECT_EQ(t.text(10, 30, 19), "QRX - LOADING CALLS");
  EXPECT_EQ(t.text(20, 10, 23), "FILE DADU.SS IS MISSING");
  EXPECT_EQ(t.attrAt(20, 10), platform::MakeAttr(31, 1));
  // Row 5 is where the operator question would stand, so blanks there show that the dialogue was
  // not reached.
  EXPECT_EQ(t.text(5, 1, 20), std::string(20, ' '));  // no questions asked
}

TEST(MainLoop, EndsWhenTheContestIsOver) {
  // 0.99 is not below the 0.1 that mainLoop tests for an interruption. Declared before the
  // contest, which takes its address, so that it outlives it.
  ScriptedRandom never({}, 0.99);  // no random interruption
  // No keys are supplied: the loop has to end by the clock before it asks for a command.
  TestContest t("", 1, &never);
  ASSERT_TRUE(t.loadShipped());
  // mainLoop is entered directly, without the first BAND command, so the band is set here.
  t.state().bandName = "20";
  t.state().gmtDay = 21;
  t.state().gmtHour = 21;
  redrawScreen(t.contest());
  EXPECT_EQ(mainLoop(t.contest()), Flow::kEnd);
  EXPECT_EQ(t.contest().exitStatus, 0);
  // "CONTEST IS OVER" follows the status line (the screen scrolls as the
  // text runs on), then the farewell.
  std::string screen;
  // The rows are joined with line breaks, so a phrase matches only when it stands whole in one
  // row.
  for (int row = 1; row <= 24; ++row) screen += t.row(row) + "\n";
  EXPECT_NE(screen.find("CONTEST"), std::string::npos);
  EXPECT_NE(screen.find("HOPE YOU ENJOYED THE CONTEST"), std::string::npos);
}

TEST(MainLoop, AntennaFailsAtContact3000) {
  ScriptedRandom never({}, 0.99);
  TestContest t("", 1, &never);
  ASSERT_TRUE(t.loadShipped());
  // Puts the count at the limit before the first pass. mainLoop tests it ahead of the status line
  // and the clock, so no command is needed, and this ending too leaves exit status 0.
  t.state().nextQso = 3000;
  redrawScreen(t.contest());
  EXPECT_EQ(mainLoop(t.contest()), Flow::kEnd);
  EXPECT_EQ(t.contest().exitStatus, 0);
}

}  // namespace
}  // namespace bravik
