/*
 * Plays the other station's side of a contact. stationAnswers picks the serial number, has
 * buildHisExchange compose the six fields and then decides by random draws whether sendHisExchange
 * transmits them. What has come through is kept in the received flags of the contest state until
 * resetExchange clears them, so a repeated exchange can fill the gaps.
 */
#include "contest/engine/contact.h"

#include "contest/data/colours.h"
#include "contest/data/screen.h"
#include "contest/data/section_table.h"
#include "contest/engine/band.h"
#include "contest/engine/commands.h"
#include "contest/engine/score.h"

namespace bravik {
namespace {

void MessageLine(Contest& contest, const std::string& text) {
  moveToMessageColumn(contest);
  contest.console.PrintText(text);
  contest.console.NewLine();
}

}  // namespace

void resetExchange(ContestState& state) {
  state.reportSent = 0;
  state.received.fill(0);
}

// The serial grows with the player's own count: nextQso 10 and a draw of 0.5 give 6 + 1 = 7. The 1
// added keeps a draw of 0 from giving serial 0.
void newHisSerial(Contest& contest) {
  contest.state.hisSerial =
      static_cast<int>(1.2 * contest.state.nextQso * contest.random.Uniform()) + 1;
}

void buildHisExchange(Contest& contest) {
  ContestState& s = contest.state;
  const std::string& c = contest.stations.stationCall[s.currentStation];
  // 27 stands for an empty call or a last character not in LETTERS; both end up as "B" below.
  int p = 27;
  if (!c.empty()) {
    size_t at = LETTERS.find(c.back());
    if (at != std::string_view::npos) p = static_cast<int>(at) + 1;
  }
  s.hisFields[1] = p <= 11 ? "A" : "B";
  int v = 0;
  for (size_t i = c.size() >= 3 ? c.size() - 3 : 0; i < c.size(); ++i)
    v += static_cast<unsigned char>(c[i]);
  // Half the sum of the last three character codes less 57, cut to a whole number: "7AQ" gives 55
  // + 65 + 81 = 201, then 43.5, then 43.
  s.hisFields[4] = platform::BasicConsole::NumberText(static_cast<long>(v / 2.0 - 57));
  s.hisFields[0] = platform::BasicConsole::NumberText(s.hisSerial);
  s.hisFields[2] = c;
  s.hisFields[3] = "CK";
  // The remainder strips the hundreds of a worked station, so 370 looks up section 70.
  s.hisFields[5] = std::string(SECTIONS[contest.stations.stationCode[s.currentStation] % 100]);
}

void sendHisExchange(Contest& contest, const std::string& addressee) {
  ContestState& s = contest.state;
  s.hisFields[0] = platform::BasicConsole::NumberText(s.hisSerial);
  s.received[7] = 1;
  moveToMessageColumn(contest);
  contest.console.PrintText(addressee);
  contest.console.Print(" UR");
  for (int k = 0; k <= 5; ++k) {
    // A field once received is repeated clearly and uses no draw; another one turns to noise on a
    // draw below 0.1.
    if (s.received[k] == 1 || contest.random.Uniform() >= 0.1) {
      s.received[k] = 1;
      contest.console.Print(" ");
      contest.console.PrintText(s.hisFields[k]);
    } else {
      contest.console.Print(kNoiseText);
    }
  }
  contest.console.NewLine();
}

void stationAnswers(Contest& contest, int fromStep) {
  ContestState& s = contest.state;
  if (fromStep <= 1 && s.hisSerialKnown == 0) newHisSerial(contest);
  // The serial must be settled before buildHisExchange turns it into text.
  if (s.hisSerialKnown == 1 && s.contactState == 1) ++s.hisSerial;
  buildHisExchange(contest);
  s.contactState = 1;
  MessageLine(contest, s.myCall + " DE " + contest.stations.stationCall[s.currentStation]);
  // Field 2 is the call just printed, so the exchange will not garble it.
  s.received[2] = 1;
  // Unworked stations hold a bare section, 0 to 74. A worked one may stay silent after a CQ or,
  // without a CQ, answer that it has been worked; otherwise the last draw decides on the exchange.
  bool worked = contest.stations.stationCode[s.currentStation] > 74;
  if (worked && s.callingCq == 1 && contest.random.Uniform() < 0.2) return;
  if (!(worked && s.callingCq == 1)) {
    if (worked && contest.random.Uniform() > 0.5) {
      MessageLine(contest, "WE'VE WORKED OM !");
      return;
    }
  }
  if (contest.random.Uniform() > 0.5) return;
  sendHisExchange(contest, s.myCall);
}

Flow callCommand(Contest& contest) { return notYet(contest, "CALL"); }
Flow logCommand(Contest& contest) { return notYet(contest, "LOG"); }
Flow checkCommand(Contest& contest) { return notYet(contest, "CHECK"); }
Flow qslCommand(Contest& contest) { return notYet(contest, "QSL"); }
Flow sendCommand(Contest& contest) { return notYet(contest, "SEND"); }
Flow repeatCommand(Contest& contest) { return notYet(contest, "REPEAT"); }
Flow duplicateCommand(Contest& contest) { return notYet(contest, "DUPLICATE"); }

void ruleViolation(Contest& contest, int kind) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("THAT'S AGAINST THE RULES\a");
  contest.console.NewLine();
  moveToMessageColumn(contest);
  contest.console.Print(kind == 1 ? "QSO NOT COMPLETED" : "15 MINUTE MINIMUM");
  contest.console.NewLine();
  countLid(contest.state);
}

Flow afterContact(Contest& contest) {
  // The draws are chained: with even draws from 0 to 1, a CQ player calls again in 0.5 + 0.5 * 0.1
  // = 55 of 100 cases, others in 10.
  bool again = contest.state.callingCq == 1 && contest.random.Uniform() > 0.5;
  if (!again) again = contest.random.Uniform() < 0.1;
  if (again) return cqCommand(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
