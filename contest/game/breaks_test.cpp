#include "contest/game/breaks.h"

#include <gtest/gtest.h>

#include "contest/game/commands.h"
#include "contest/model/contest_clock.h"
#include "contest/screens/screen.h"
#include "contest/testing/test_contest.h"
#include "platform/cp437.h"

namespace bravik {
namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Clock {
  int day, hour, minute, elapsedHours, elapsedMinutes;
  bool operator==(const Clock&) const = default;
};
Clock clockOf(const ContestState& s) {
  return {s.gmtDay, s.gmtHour, s.gmtMinute, s.elapsedHours, s.elapsedMinutes};
}

// BREAK on a fresh screen: day 19, 21:00, 0:00 elapsed, a station in contact.
struct BreakRun {
  explicit BreakRun(std::string_view keys) : t(keys) {
    EXPECT_TRUE(t.loadShipped());
    t.state().currentBand = 300;
    t.state().bandName = "20";
    t.state().contactState = ContactState::kInContact;
    t.state().reportSent = 1;
    t.state().received.fill(1);
    redrawScreen(t.contest());
    flow = breakCommand(t.contest());
  }
  std::string row(int row) { return trimmed(t.text(row, 1, 80)); }
  TestContest t;
  Flow flow = Flow::kEnd;
};

TEST(BreakTest, FifteenMinutesIsTheLeast) {
  BreakRun run("0\n14\n0\n15\n");
  EXPECT_EQ(run.flow, Flow::kMainLoop);
  EXPECT_EQ(run.t.state().lidCount, 1);
  EXPECT_EQ(clockOf(run.t.state()), (Clock{19, 21, 15, 0, 0}));
  EXPECT_EQ(run.t.state().contactState, ContactState::kNone);
  EXPECT_EQ(run.t.state().reportSent, 0);
  EXPECT_EQ(run.t.state().received[3], 0);
  // Both lines of the refusal stay in the message window.
  EXPECT_EQ(run.t.text(18, 2, 24), "THAT'S AGAINST THE RULES");
  EXPECT_EQ(run.t.text(19, 2, 17), "15 MINUTE MINIMUM");
  EXPECT_EQ(run.t.text(23, 1, 20), "MINUTES ? 15        ");
}

TEST(BreakTest, NothingBreakCostsNothing) {
  BreakRun run("0\n0\n");
  EXPECT_EQ(run.flow, Flow::kMainLoop);
  EXPECT_EQ(clockOf(run.t.state()), (Clock{19, 21, 0, 0, 0}));
  EXPECT_EQ(run.t.state().lidCount, 0);
  EXPECT_EQ(run.t.state().contactState, ContactState::kInContact);
}

TEST(BreakTest, LongBreaksAreQuestioned) {
  BreakRun yes("30\n0\nY\n");
  EXPECT_EQ(clockOf(yes.t.state()), (Clock{21, 3, 0, 0, 0}));
  EXPECT_EQ(yes.t.text(18, 2, 29), "ARE YOU SURE YOU MEANT THAT? ");

  BreakRun no("0\n90\nN\n1\n0\n");
  EXPECT_EQ(clockOf(no.t.state()), (Clock{19, 22, 0, 0, 0}));
  BreakRun minutes("0\n60\nYES\n");
  EXPECT_EQ(clockOf(minutes.t.state()), (Clock{19, 22, 0, 0, 0}));
}

TEST(BreakTest, AnswersThatAreNoCountAreAskedAgain) {
  // Words, fractions, negative and huge numbers: the question comes again.
  BreakRun run("abc\n-1\n1.5\n10000\n9999\nx\n-3\n100000\n99999\nY\n");
  EXPECT_EQ(run.flow, Flow::kMainLoop);
  // 9999 h + 99999 min = 11665 h 39 min = 486 days 1 h 39 min after 21:00.
  EXPECT_EQ(clockOf(run.t.state()), (Clock{19 + 486, 22, 39, 0, 0}));
  EXPECT_EQ(run.t.state().lidCount, 0);
}

TEST(BreakTest, LongAnswersStayOnTheirLineAndSpareTheBoxes) {
  // Blanks typed on and on after each answer: the hours and minutes stay on
  // the command line (columns 1-44), the answer to the question inside the
  // message window, so the STATUS box and both window borders stay whole.
  const std::string blanks(70, ' ');
  BreakRun run("30" + blanks + "\n0" + blanks + "\nY" + blanks + "\n");
  EXPECT_EQ(clockOf(run.t.state()), (Clock{21, 3, 0, 0, 0}));
  const uint8_t kBottomLeft = 200, kBottomRight = 188, kVertical = 186;
  EXPECT_EQ(run.t.grid().At(46, kCommandRow - 1).ch,
            platform::Cp437ToUnicode(kBottomLeft));  // STATUS box, row 23
  EXPECT_EQ(run.t.grid().At(77, kCommandRow - 1).ch, platform::Cp437ToUnicode(kBottomRight));
  EXPECT_EQ(run.t.grid().At(45, kMessageRow - 1).ch,
            platform::Cp437ToUnicode(kVertical));  // message window, row 18
  EXPECT_EQ(run.t.grid().At(46, kMessageRow - 1).ch,
            platform::Cp437ToUnicode(kBottomLeft));  // SECTIONS NEEDED
}

TEST(BreakTest, AddOffTimeIsArithmetic) {
  ContestState s;
  addOffTime(s, 9999, 99999);
  EXPECT_EQ(clockOf(s), (Clock{19 + 486, 22, 39, 0, 0}));
  ContestState t;
  addOffTime(t, 30, 0);
  EXPECT_EQ(clockOf(t), (Clock{21, 3, 0, 0, 0}));
}

// The interruption gate with the numbers given.
struct GateRun {
  explicit GateRun(std::vector<double> numbers)
      : random(std::move(numbers), 0.0), t("", 1, &random) {
    EXPECT_TRUE(t.loadShipped());
    t.state().bandName = "20";
    t.state().received[2] = 1;
    redrawScreen(t.contest());
    flow = interruptionGate(t.contest());
  }
  std::string message(int k) { return trimmed(t.text(kMessageRow + k, 2, 44)); }
  ScriptedRandom random;
  TestContest t;
  Flow flow = Flow::kEnd;
};

TEST(InterruptionTest, GateUsuallyLetsThePassStartAgain) {
  GateRun first({0.06});
  EXPECT_EQ(first.flow, Flow::kMainLoop);
  EXPECT_EQ(first.random.used(), 1u);
  GateRun second({0.04, 0.6});
  EXPECT_EQ(second.flow, Flow::kMainLoop);
  EXPECT_EQ(second.random.used(), 2u);
  EXPECT_EQ(second.message(0), "");
}

TEST(InterruptionTest, TimeoutsByTheTable) {
  struct Case {
    double n;       // chooses n = 1 + INT(10 x n)
    double length;  // chooses the minutes
    const char* first;
    const char* second;
    const char* off;
    Clock clock;
    bool contactEnds;
  } const kCases[] = {
      // Coffee: 3 + INT(5 x 0.99) = 7 minutes, operating time.
      {0.1,
       0.99,
       "TIMEOUT  TO CLEAR UP SPILT COFFEE",
       "OFF THE AIR FOR  7  MIN",
       "",
       {19, 21, 7, 0, 7},
       false},
      // Kids: 3 + INT(16 x 0.75) = 15 minutes, off time.
      {0.2,
       0.75,
       "KIDS ARE FIGHTING..TIMEOUT",
       "OFF THE AIR FOR  15  MIN",
       "",
       {19, 21, 15, 0, 0},
       true},
      // Bathroom: 3 + INT(20 x 0.5) = 13 minutes, operating time.
      {0.0,
       0.5,
       "TIMEOUT IN THE BATHROOM",
       "OFF THE AIR FOR  13  MIN",
       "",
       {19, 21, 13, 0, 13},
       false},
      // Final tubes: 3 + INT(60 x 0.99) = 62 minutes off.
      {0.8,
       0.99,
       "FINAL TUBES BLEW OUT",
       "LUCKY YOU, SPARES ARE TO HAND",
       "REPLACING THEM NOW",
       {19, 22, 2, 0, 0},
       true},
  };
  for (const Case& c : kCases) {
    GateRun run({0.01, 0.4, c.n, c.length});
    EXPECT_EQ(run.flow, Flow::kMainLoop) << c.first;
    EXPECT_EQ(run.message(0), c.first);
    EXPECT_EQ(run.message(1), c.second);
    if (*c.off) {
      EXPECT_EQ(run.message(2), c.off);
    }
    EXPECT_EQ(clockOf(run.t.state()), c.clock) << c.first;
    EXPECT_EQ(run.t.state().received[2], c.contactEnds ? 0 : 1) << c.first;
  }
}

TEST(InterruptionTest, BlackoutsAndTheAntenna) {
  // n = 10, no antenna failure (0.5), 0 hours and 8 + INT(24 x 0.2) = 12 minutes.
  GateRun short_one({0.01, 0.4, 0.95, 0.5, 0.1, 0.2});
  EXPECT_EQ(short_one.message(0), "POWER LINE BLACKOUT");
  EXPECT_EQ(short_one.message(1), "POWER CAME BACK ON AFTER  0  HRS 12  MIN");
  EXPECT_EQ(clockOf(short_one.t.state()), (Clock{19, 21, 12, 0, 12}));
  // 2 hours 20 minutes: off time.
  GateRun long_one({0.01, 0.4, 0.95, 0.5, 0.5, 0.5});
  EXPECT_EQ(long_one.message(1), "POWER CAME BACK ON AFTER  2  HRS 20  MIN");
  EXPECT_EQ(clockOf(long_one.t.state()), (Clock{19, 23, 20, 0, 0}));
  // The antenna blows down: the contest ends.
  GateRun antenna({0.01, 0.4, 0.95, 0.04});
  EXPECT_EQ(antenna.flow, Flow::kEnd);
  EXPECT_EQ(antenna.message(0), "ANTENNA BLEW DOWN IN WIND");
  EXPECT_EQ(antenna.message(1), "NO WAY  TO FIX IT - QRT");
  EXPECT_EQ(antenna.message(2), "HOPE YOU ENJOYED THE CONTEST");
}

}  // namespace
}  // namespace bravik
