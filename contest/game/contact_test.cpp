#include "contest/game/contact.h"

#include <gtest/gtest.h>

#include "contest/game/commands.h"
#include "contest/model/score.h"
#include "contest/model/section_table.h"
#include "contest/screens/screen.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

// A contest on 20 metres at the start, a station of the shipped list in
// contact with its call replaced by one the tests know.
class ContactTest : public ::testing::Test {
 protected:
  explicit ContactTest(std::vector<double> random = {}) : random_(std::move(random)) {}

  void SetUp() override {
    ASSERT_TRUE(t_.startOnTwentyMetres());
    t_.state().gmtMinute = 7;
    redrawScreen(t_.contest());
  }

  // Station `index` becomes `call` of section `section`, in contact and with
  // its exchange built.
  void inContact(int index, const std::string& call, int section) {
    t_.contest().stations.stationCall[index] = call;
    t_.contest().stations.stationCode[index] = section;
    t_.state().currentStation = index;
    t_.state().contactState = ContactState::kInContact;
    t_.state().received[2] = 1;  // his call, as when he answered
    t_.state().hisSerial = 45;
    buildHisExchange(t_.contest());
  }
  // Every part of his exchange copied and ours through.
  void complete() {
    t_.state().received.fill(1);
    t_.state().reportSent = 1;
  }
  // Row `row` of the message window, without the border and trailing blanks.
  std::string message(int row) {
    std::string text = t_.text(kMessageRow + row, 2, 44);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  ScriptedRandom random_;
  TestContest t_{"", 1, &random_};
};

TEST_F(ContactTest, ExchangeComesFromTheCall) {
  struct Case {
    const char* call;
    const char* precedence;
    const char* check;
  } const kCases[] = {{"W1ABC", "B", " 42"}, {"W1ABQ", "A", " 49"}, {"K2AAA", "A", " 40"},
                      {"K2ZZZ", "B", " 78"}, {"K2ZZP", "A", " 73"}, {"KL7AB2", "B", " 33"},
                      {"W1!!!", "B", "-8"}};
  for (const Case& c : kCases) {
    inContact(100, c.call, 5);
    EXPECT_EQ(t_.state().hisFields[1], c.precedence) << c.call;
    EXPECT_EQ(t_.state().hisFields[4], c.check) << c.call;
    EXPECT_EQ(t_.state().hisFields[5], "VT");
    EXPECT_EQ(t_.state().hisFields[0], " 45");
  }
}

TEST_F(ContactTest, ValidLogWritesTheEntryAndMarksEverything) {
  inContact(100, "W1ABC", 0);
  t_.state().hisFields[4] = " 52";
  complete();
  EXPECT_EQ(logCommand(t_.contest()), Flow::kMainLoop);  // the fallback 0.99 goes on
  ContestState& s = t_.state();
  EXPECT_EQ(s.nextQso, 2);
  EXPECT_EQ(s.contactState, ContactState::kNone);
  EXPECT_EQ(s.reportSent, 0);
  EXPECT_EQ(s.hisSerialKnown, 0);
  EXPECT_EQ(t_.contest().stations.stationCode[100], 300);
  EXPECT_EQ(t_.contest().sectionWorked[0], 1);
  const std::string line = "68/11/19 21:07 20  045B W1ABC      52 CT    ";
  EXPECT_EQ(t_.contest().log.lines[12], line);
  EXPECT_EQ(t_.contest().log.lastEntry, line);
  EXPECT_EQ(t_.text(15, 2, 44), line);
  ASSERT_EQ(t_.contest().log.contacts.size(), 1u);
  EXPECT_EQ(t_.contest().log.contacts[0].sentSerial, 1);
  EXPECT_EQ(t_.contest().log.contacts[0].call, "W1ABC");
  // The section cell of CT (row 3, column 48) is blanked, the STATUS box counts.
  EXPECT_EQ(t_.text(3, 48, 6), "      ");
  EXPECT_EQ(t_.text(21, 48, 30), "  1           1       2       ");
}

TEST_F(ContactTest, LogRefusalsCountAndChangeNothingElse) {
  inContact(100, "W1ABC", 0);
  // Nothing sent yet: a LID, and straight back to the prompt.
  EXPECT_EQ(logCommand(t_.contest()), Flow::kCommandPrompt);
  EXPECT_EQ(message(0), "SEND HIM HIS REPORT FIRST");
  EXPECT_EQ(t_.state().lidCount, 1);
  // Sent, but the check was lost: incomplete, another LID.
  complete();
  t_.state().received[4] = 0;
  drawMessageWindow(t_.contest());
  EXPECT_EQ(logCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "THAT'S AGAINST THE RULES");
  EXPECT_EQ(message(1), "QSO NOT COMPLETED");
  EXPECT_EQ(t_.state().lidCount, 2);
  EXPECT_EQ(t_.state().nextQso, 1);
  // Complete: logged; again: a dupe that leaves the score alone.
  t_.state().received[4] = 1;
  EXPECT_EQ(logCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(t_.state().nextQso, 2);
  int score = contestScore(t_.contest());
  for (int k = 1; k <= 3; ++k) {
    drawMessageWindow(t_.contest());
    EXPECT_EQ(logCommand(t_.contest()), Flow::kMainLoop);
    EXPECT_EQ(message(0), "IN THE LOG ALREADY");
    EXPECT_EQ(t_.state().dupCount, k);
  }
  EXPECT_EQ(contestScore(t_.contest()), score);
  EXPECT_EQ(t_.state().lidCount, 2);
}

TEST_F(ContactTest, ScoreAndRate) {
  ContestState& s = t_.state();
  struct Case {
    int qsos, sections, hours, minutes;
    int score;
    std::optional<int> rate;
  } const kCases[] = {
      {12, 9, 1, 30, 216, 8},         {3, 1, 0, 10, 6, 18},          {4, 2, 0, 10, 16, 24},
      {5, 3, 0, 0, 30, std::nullopt}, {0, 0, 0, 0, 0, std::nullopt}, {0, 0, 2, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    s.nextQso = c.qsos + 1;
    t_.contest().sectionWorked.fill(0);
    for (int k = 0; k < c.sections; ++k) t_.contest().sectionWorked[k * 3] = 1;
    s.elapsedHours = c.hours;
    s.elapsedMinutes = c.minutes;
    EXPECT_EQ(contestScore(t_.contest()), c.score) << c.qsos << " in " << c.sections;
    EXPECT_EQ(qsoRate(s), c.rate) << c.qsos << " in " << c.hours << ":" << c.minutes;
  }
  s.nextQso = 13;
  s.elapsedHours = 1;
  s.elapsedMinutes = 30;
  t_.contest().sectionWorked.fill(0);
  for (int k = 0; k < 9; ++k) t_.contest().sectionWorked[k] = 1;
  drawStatusBox(t_.contest());
  EXPECT_EQ(t_.text(21, 49, 4), " 12 ");
  EXPECT_EQ(t_.text(21, 61, 3), " 9 ");
  EXPECT_EQ(t_.text(21, 69, 5), " 216 ");
  EXPECT_EQ(t_.text(22, 57, 13), " 8 QSO'S/HOUR");
}

TEST_F(ContactTest, SendShowsOurExchange) {
  inContact(100, "W1ABC", 0);
  t_.state().nextQso = 7;
  EXPECT_EQ(sendCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "W1ABC UR 7 A DE K3XY CK  68 MD K");
  EXPECT_EQ(t_.state().reportSent, 1);
  EXPECT_EQ(t_.state().received[6], 1);
  EXPECT_EQ(message(1), "K3XY UR  45 B W1ABC CK  42 CT");  // he sends (0.99 > 0.5)
  EXPECT_EQ(message(2), "DO YOU QSL ?");
}

TEST_F(ContactTest, SendRefusedWithoutAContact) {
  EXPECT_EQ(sendCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "TO WHOM");
  t_.state().received[2] = 1;
  t_.state().contactState = ContactState::kCallingCq;
  drawMessageWindow(t_.contest());
  EXPECT_EQ(sendCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "TUT TUT-CALL HIM FIRST");
  EXPECT_EQ(t_.state().reportSent, 0);
}

TEST_F(ContactTest, CheckTellsWhatIsWorked) {
  EXPECT_EQ(checkCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "CHECK WHAT");
  inContact(100, "W1ABC", 0);
  drawMessageWindow(t_.contest());
  checkCommand(t_.contest());
  EXPECT_EQ(message(0), "NOT WORKED YET");  // the section is not copied yet
  t_.state().received[5] = 1;
  drawMessageWindow(t_.contest());
  checkCommand(t_.contest());
  EXPECT_EQ(message(0), "SECTION NOT WORKED YET");
  t_.contest().sectionWorked[0] = 1;
  drawMessageWindow(t_.contest());
  checkCommand(t_.contest());
  EXPECT_EQ(message(0), "SECTION WORKED");
  t_.contest().stations.stationCode[100] = 400;
  drawMessageWindow(t_.contest());
  checkCommand(t_.contest());
  EXPECT_EQ(message(0), "W1ABC WORKED ON 40");
}

TEST_F(ContactTest, QslAndRepeatAnswer) {
  // QSL without a contact still gets a ROGER (0.99 > 0.1), then 73.
  qslCommand(t_.contest());
  EXPECT_EQ(message(0), "ROGER");
  qslCommand(t_.contest());
  EXPECT_EQ(message(1), "73, SEE YOU LATER");
  drawMessageWindow(t_.contest());
  repeatCommand(t_.contest());
  EXPECT_EQ(message(0), "CALL HIM FIRST");
  inContact(100, "W1ABC", 0);
  drawMessageWindow(t_.contest());
  repeatCommand(t_.contest());
  EXPECT_EQ(message(0), "K3XY UR  45 B W1ABC CK  42 CT");
  drawMessageWindow(t_.contest());
  callCommand(t_.contest());  // his exchange is through: nothing new to call for
  EXPECT_EQ(message(0), "TRY SEND OR REPEAT, DON'T WASTE TIME");
}

TEST_F(ContactTest, WarningsInAlertColoursMessagesInMessageColours) {
  auto attr = [](const ColourPair& c) {
    return static_cast<uint8_t>((c.background % 8) * 16 + c.foreground % 16 +
                                (c.foreground >= 16 ? 128 : 0));
  };
  const Colours& colours = t_.contest().colours;
  ASSERT_NE(attr(colours.alertColours), attr(colours.messageColours));
  callCommand(t_.contest());  // no station: CALL WHOM ?
  EXPECT_EQ(message(0), "CALL WHOM ?");
  EXPECT_EQ(message(1), "TRY TUNING OR PUT OUT A CQ");
  EXPECT_EQ(t_.attrAt(kMessageRow, 2), attr(colours.alertColours));
  EXPECT_EQ(t_.attrAt(kMessageRow + 1, 2), attr(colours.alertColours));
  qslCommand(t_.contest());
  EXPECT_EQ(message(2), "ROGER");
  EXPECT_EQ(t_.attrAt(kMessageRow + 2, 2), attr(colours.messageColours));
}

class ContactChanceTest : public ContactTest {
 protected:
  // Interference on the first sending: every part not yet copied is lost
  // once (0.05); his call came through when he answered.
  ContactChanceTest() : ContactTest({0.05, 0.05, 0.05, 0.05, 0.05}) {}
};

TEST_F(ContactChanceTest, LostPartsShowAsNoiseAndComeThroughLater) {
  inContact(100, "W1ABC", 0);
  sendHisExchange(t_.contest(), "K3XY");
  EXPECT_EQ(message(0), "K3XY UR !#* !#* W1ABC !#* !#* !#*");
  EXPECT_EQ(t_.state().received[4], 0);
  EXPECT_EQ(t_.state().received[7], 1);
  sendHisExchange(t_.contest(), "K3XY");
  EXPECT_EQ(message(1), "K3XY UR  45 B W1ABC CK  42 CT");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(t_.state().received[k], k == 6 ? 0 : 1) << k;
}

class DuplicateTest : public ContactTest {
 protected:
  // DUPLICATE goes through (0.5), says SORRY (0.6), and no next caller.
  DuplicateTest() : ContactTest({0.5, 0.6, 0.5}) {}
};

TEST_F(DuplicateTest, DuplicateEndsTheContactWithoutCheckingTheLog) {
  inContact(100, "W1ABC", 0);
  complete();
  EXPECT_EQ(duplicateCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(message(0), "SORRY");
  EXPECT_EQ(t_.state().contactState, ContactState::kNone);
  EXPECT_EQ(t_.state().reportSent, 1);  // the flags stay
  EXPECT_EQ(t_.state().dupCount, 0);
}

class CarriedSerialTest : public ContactTest {
 protected:
  // CALL in state 3: no CQ lines (0.4), no QRZ (0.4), so he answers and
  // sends at once (0.4), every part through.
  CarriedSerialTest() : ContactTest({0.4, 0.4, 0.4}) {}
};

TEST_F(CarriedSerialTest, OverheardSerialCarriesOverPlusOne) {
  inContact(200, "W1ABC", 0);
  ContestState& s = t_.state();
  s.contactState = ContactState::kWorkingOther;  // heard working someone else, serial 40 overheard
  s.hisSerialKnown = 1;
  s.hisSerial = 40;
  EXPECT_EQ(callCommand(t_.contest()), Flow::kMainLoop);
  EXPECT_EQ(s.contactState, ContactState::kInContact);
  EXPECT_EQ(s.hisSerial, 41);
  EXPECT_EQ(message(0), "K3XY DE W1ABC");
  EXPECT_EQ(message(1), "K3XY UR  41 B W1ABC CK  42 CT");
  s.reportSent = 1;
  s.received.fill(1);
  logCommand(t_.contest());
  EXPECT_EQ(s.hisSerialKnown, 0);  // only a valid LOG clears it
  EXPECT_EQ(t_.contest().log.lines[12].substr(18, 4), " 041");
}

}  // namespace
}  // namespace bravik
