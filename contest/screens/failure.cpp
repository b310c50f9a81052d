/*
 * Turns the stage a failure happened in into a screen message and the next Flow. Both public
 * functions look the stage up through reportOf in one table, so the text shown and the choice
 * between going on and ending come from the same row.
 */
#include "contest/screens/failure.h"

#include "contest/screens/colours.h"

namespace bravik {
namespace {

struct StageReport {
  FailureStage stage;
  std::string_view message;
  bool gameGoesOn;
};

constexpr StageReport kReports[] = {
    {FailureStage::kOpenConfiguration, "FILE DADU.SS IS MISSING", false},
    {FailureStage::kReadConfiguration, "ERROR READING FILE DADU.SS", false},
    {FailureStage::kCloseConfiguration, "ERROR CLOSING FILE DADU.SS", false},
    {FailureStage::kSaveGame, "ERROR SAVING GAME", true},
    {FailureStage::kRestoreGame, "ERROR RESTORING GAME", true},
    {FailureStage::kOther, "", false},
};

const StageReport& reportOf(FailureStage stage) {
  for (const StageReport& report : kReports)
    if (report.stage == stage) return report;
  // A stage without a row of its own gets the last one, so kOther must stay last: no message, and
  // the program ends.
  return kReports[std::size(kReports) - 1];
}

}  // namespace

std::string_view failureMessage(FailureStage stage) { return reportOf(stage).message; }

Flow reportFailure(Contest& contest, FailureStage stage) {
  const StageReport& report = reportOf(stage);
  setColours(contest, contest.colours.alertColours);
  contest.console.Locate(20, 10);
  if (!report.message.empty()) {
    contest.console.Print(report.message);
    contest.console.NewLine();
  }
  if (report.gameGoesOn) return Flow::kMainLoop;
  contest.exitStatus = 1;
  return Flow::kEnd;
}

}  // namespace bravik
