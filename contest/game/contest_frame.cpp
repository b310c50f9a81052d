/*
 * Takes a contest from its first title to its exit status. runContest loads the configuration,
 * holds the operator dialogue, draws the contest screen and hands over to mainLoop, which reads
 * commands until something returns Flow::kEnd. The steps share the one Contest passed in: the
 * dialogue leaves the call and check in its state, and the ending leaves the exitStatus that
 * runContest returns. Loading has to come before the dialogue, because the configured call decides
 * which questions are asked.
 */
#include "contest/game/contest_frame.h"

#include "contest/files/configuration.h"
#include "contest/game/band.h"
#include "contest/game/breaks.h"
#include "contest/game/commands.h"
#include "contest/model/contest_clock.h"
#include "contest/model/failure_stage.h"
#include "contest/model/section_table.h"
#include "contest/screens/colours.h"
#include "contest/screens/failure.h"
#include "contest/screens/screen.h"

namespace bravik {
namespace {

constexpr int kFirstYear = 1900;
constexpr int kDefaultYear = 1968;
constexpr long kLastYear = 9999;

}  // namespace

platform::Status loadConfiguration(Contest& contest, const std::vector<std::string>& candidates) {
  platform::BasicConsole& console = contest.console;
  console.Locate(10, 30);
  setColours(contest, contest.colours.alertColours);
  console.Print("QRX - LOADING CALLS");
  console.NewLine();
  platform::Status status = readConfiguration(contest, candidates);
  // The notice stays on the screen, so the caller can add its failure report to it.
  if (!status.ok()) return status;
  console.NewLine();
  drawTitle(contest);
  return status;
}

std::string callAreaThreeCall(const std::string& call) {
  if (call.find('3') != std::string::npos) return call;
  return call + "/3";
}

void settleOperator(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  ContestState& s = contest.state;
  int year = kDefaultYear;
  bool ask_year = true;
  if (isDefaultStationCall(contest)) {
    console.Locate(5, 1);
    std::string answer = console.InputLine("Are you a HAM Radio Operator");
    // The empty test must come first, as answer[0] needs a character. Only a capital Y counts, so
    // "yes" is taken as no: the call stays as configured and the check comes from kDefaultYear.
    if (answer.empty() || answer[0] != 'Y') {
      ask_year = false;
    } else {
      std::string call;
      while (call.empty()) {
        call = console.InputLine("Your Call");
        // Blanks typed after the call are no part of it ("K1ABC /3").
        while (!call.empty() && call.back() == ' ') call.pop_back();
      }
      s.myCall = call;
    }
  }
  if (ask_year) {
    // Applies to a configured call as well as a typed one: "K1ABC" becomes "K1ABC/3", while "W3XY"
    // stays.
    s.myCall = callAreaThreeCall(s.myCall);
    while (true) {
      // kLastYear caps the input, so the narrowing to int loses nothing. A year that passes the
      // cap but lies below kFirstYear is asked for again by this loop.
      year = static_cast<int>(console.InputWholeNumber("Year First Licensed (19XX) ",
                                                       /*redo_message=*/true, kLastYear));
      if (year >= kFirstYear) break;
      console.Print("YOU MUST HAVE BEEN LICENSED BEFORE 1900");
      console.NewLine();
    }
  }
  // The year is at least 1900 here, so the check is not negative. NumberText puts a blank in
  // front: 1968 gives " 68" and 2001 gives " 101".
  s.myCheck = platform::BasicConsole::NumberText(year - 1900);
  console.NewLine();
  console.Print("The Station CALL is ");
  console.PrintText(s.myCall);
  console.NewLine();
  console.Print("The QTH is Silver Spring, Maryland ");
  console.NewLine();
  console.NewLine();
  console.NewLine();
  std::string answer = console.InputLine("DO YOU NEED INSTRUCTIONS ");
  if (!answer.empty() && answer[0] == 'Y') showInstructions(contest);
}

Flow endContest(Contest& contest) {
  moveToMessageColumn(contest);
  contest.console.Print("HOPE YOU ENJOYED THE CONTEST");
  contest.console.NewLine();
  contest.exitStatus = 0;
  return Flow::kEnd;
}

void endOfInput(Contest& contest) {
  if (contest.contestScreenShown) {
    drawMessageWindow(contest);
  } else if (contest.console.Column() > 1) {
    contest.console.NewLine();
  }
  endContest(contest);
}

Flow mainLoop(Contest& contest) {
  ContestState& s = contest.state;
  while (true) {
    setColours(contest, contest.colours.labelColours);
    if (s.nextQso >= kLastStation) return antennaFailure(contest);
    drawStatusLine(contest);
    // The contact state is tested first, so no random number is drawn during a contact. Between
    // contacts about one pass in ten is an interruption, after which the loop starts over and
    // repeats its end tests.
    if (s.contactState == ContactState::kNone && contest.random.uniform() < 0.1) {
      if (interruptionGate(contest) == Flow::kEnd) return Flow::kEnd;
      continue;
    }
    if (isContestOver(s)) {
      contest.console.Print("CONTEST IS OVER");
      contest.console.NewLine();
      return endContest(contest);
    }
    // kCommandPrompt asks for another command at once, without a new status line or another chance
    // of interruption.
    Flow flow = readCommand(contest);
    while (flow == Flow::kCommandPrompt) flow = readCommand(contest);
    if (flow == Flow::kEnd) return Flow::kEnd;
  }
}

int runContest(Contest& contest, const std::vector<std::string>& configuration_paths) {
  drawTitle(contest);
  initSectionTable(contest);
  if (platform::Status loaded = loadConfiguration(contest, configuration_paths); !loaded.ok()) {
    reportFailure(contest, configurationStage(loaded));
    return contest.exitStatus;
  }
  settleOperator(contest);
  contest.state.nextQso = 1;
  redrawScreen(contest);
  contest.console.Print("THE CONTEST HAS STARTED\a");
  drawMessageWindow(contest);
  bandCommand(contest);
  // A notice of the start (no sound device, say) stands in the message
  // window until the first command.
  if (!contest.startNotice.empty()) {
    setColours(contest, contest.colours.alertColours);
    moveToMessageColumn(contest);
    contest.console.PrintText(contest.startNotice);
    contest.console.NewLine();
  }
  // The returned Flow is not needed, since the ending has already set exitStatus.
  mainLoop(contest);
  return contest.exitStatus;
}

}  // namespace bravik
