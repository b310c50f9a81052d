#include "contest/game/save_commands.h"

#include <string>
#include <string_view>

#include "contest/files/save_restore.h"
#include "contest/game/commands.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"

namespace bravik {
namespace {

constexpr std::string_view kSaveHeading = "Save Game to what file (";
constexpr std::string_view kRestoreHeading = "Restore Game from what file (";
constexpr std::string_view kSavingNotice = "QRX - SAVING GAME";
constexpr std::string_view kRestoringNotice = "QRX - RESTORING GAME";
constexpr std::string_view kSaveError = "ERROR SAVING GAME";
constexpr std::string_view kRestoreError = "ERROR RESTORING GAME";
// The notices stand at (kMessageRow + 2, 10).
constexpr int kNoticeRow = kMessageRow + 2;
constexpr int kNoticeColumn = 10;
// The STATUS box stands on rows 19-23; its bottom border shares the command row.
static_assert(kStatusBoxRow + 4 == kCommandRow);

// The file-name dialogue of SAVE and RESTORE: shows the heading with the
// current name and takes a non-empty answer as the new name.
void askFileName(Contest& contest, std::string_view heading) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, contest.colours.messageColours);
  console.Locate(kCommandRow, 1);
  console.Print(std::string(kLogLineWidth, ' '));
  console.NewLine();
  console.Locate(kCommandRow, 1);
  console.Print(heading);
  console.PrintText(contest.saveFileName);
  console.Print(") ");
  std::string answer = console.InputLine("");
  // Blanks typed after the name are no part of it: a game saved as "GAME1 "
  // is found again as GAME1.
  while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  if (!answer.empty()) contest.saveFileName = answer;
  // A long name runs from the command line (columns 1-44) on into the
  // bottom border of the STATUS box on the same row: put the rest of the
  // row back as the screen has it, the gap and the margin blank.
  setColours(contest, contest.colours.mainColours);
  console.Locate(kCommandRow, kLogLineWidth + 1);
  console.Print(std::string(kStatusBoxColumn - kLogLineWidth - 1, ' '));
  setColours(contest, contest.colours.statusColours);
  console.Print("\xC8" + std::string(30, '\xCD') + "\xBC");
  setColours(contest, contest.colours.mainColours);
  console.Print(std::string(platform::kColumns - console.Column() + 1, ' '));
}

void notice(Contest& contest, std::string_view text) {
  setColours(contest, contest.colours.alertColours);
  contest.console.Locate(kNoticeRow, kNoticeColumn);
  contest.console.Print(text);
}

void failure(Contest& contest, std::string_view text) {
  notice(contest, text);
  contest.console.NewLine();
}

}  // namespace

Flow saveGame(Contest& contest) {
  askFileName(contest, kSaveHeading);
  notice(contest, kSavingNotice);
  if (!writeGame(contest, contest.saveFileName).ok()) {
    failure(contest, kSaveError);
    return Flow::kMainLoop;
  }
  notice(contest, std::string(kSavingNotice.size(), ' '));
  return Flow::kMainLoop;
}

Flow restoreGame(Contest& contest) {
  askFileName(contest, kRestoreHeading);
  notice(contest, kRestoringNotice);
  if (!readGame(contest, contest.saveFileName).ok()) {
    failure(contest, kRestoreError);
    return Flow::kMainLoop;
  }
  redrawScreen(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
