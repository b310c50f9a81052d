#include "contest/game/commands.h"

#include <string>

#include "contest/game/band.h"
#include "contest/game/breaks.h"
#include "contest/game/colour_chart.h"
#include "contest/game/contact.h"
#include "contest/game/contest_frame.h"
#include "contest/game/save_commands.h"
#include "contest/model/section_table.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"
#include "contest/screens/section_window.h"

namespace bravik {
namespace {

struct InstructionLine {
  int command;  // index into kCommands; the keyword is printed from there
  std::string_view description;
};

constexpr std::array<InstructionLine, 16> kInstructions = {{
    {0, "CALL OTHER STATION"},
    {1, "ENTER CONTACT IN LOG"},
    {2, "CHANGE BANDS"},
    {3, "CHECK TO SEE IF WORKED"},
    {4, "VIEW COLOR COMBINATIONS FOR CUSTOMISING"},
    {5, "TAKE A BREAK (TIMEOUT)"},
    {6, "CONFIRM RECEPTION OF CONTEST DATA "},
    {7, "SEND YOUR DATA TO OTHER STATION"},
    {8, "REQUEST REPEAT OF OTHER STATION'S DATA "},
    {9, "GIVE UP AND SWITCH OFF EQUIPMENT"},
    {10, "TUNE ACROSS BAND "},
    {11, "RESTORE SAVED GAME"},
    {12, "SAVE STATE of CONTEST GAME"},
    {13, "TELL OTHER STATION THAT YOU HAVE WORKED BEFORE"},
    {15, "RECEIVE SUMMARY OF INSTRUCTIONS"},
    {16, ""},  // the CQ line reads "CALL " and the keyword
}};

}  // namespace

// clang-format off
const std::array<CommandEntry, 20> kCommands = {{
    {"CALL", callCommand},
    {"LOG", logCommand},
    {"BAND ", bandCommand},
    {"CHECK", checkCommand},
    {"COLOR", showColourChart},
    {"BREAK", breakCommand},
    {"QSL", qslCommand},
    {"SEND", sendCommand},
    {"REPEAT", repeatCommand},
    {"QRT", qrtCommand},
    {"TUNE", tuneCommand},
    {"RESTORE", restoreGame},
    {"SAVE", saveGame},
    {"DUPLICATE", duplicateCommand},
    {"SECTION", sectionCommand},
    {"HELP", helpCommand},
    {"CQ", cqCommand},
    {"WORKED", workedCommand},
    {"+MORE", moreCommand},
    {"DEBUG", debugCommand},
}};
// clang-format on

const std::array<std::array<std::string_view, 10>, 2> kSoftKeys = {{
    {"QSL   \r", "DUP   \r", "CALL  \r", "TUNE  \r", "CHECK \r", "CQ    \r", "SEND  \r", "REPEAT\r",
     "LOG   \r", "+MORE \r"},
    {"BREAK \r", "BAND  \r", "QRT   \r", "SAVE  \r", "RESTOR\r", "      \r", "      \r", "COLOR \r",
     "HELP  \r", "+MORE \r"},
}};

int matchCommand(std::string_view text) {
  for (int i = 0; i < static_cast<int>(kCommands.size()); ++i) {
    std::string_view keyword = kCommands[i].keyword;
    if (text.size() <= keyword.size() && keyword.substr(0, text.size()) == text) return i;
  }
  return kHelpCommand;
}

Flow readCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  std::string entry;
  while (true) {
    setColours(contest, contest.colours.labelColours);
    console.Locate(kCommandRow, 1);
    console.Print(std::string(kLogLineWidth, ' '));
    console.Locate(kCommandRow, 1);
    entry = console.InputLine("QRU", kLogLineWidth);
    if (entry.size() >= 2) break;
    console.Print("WHAT\a");
  }
  size_t blank = entry.find(' ');
  if (blank != std::string::npos) entry.resize(blank);
  return dispatchCommand(contest, matchCommand(entry));
}

Flow dispatchCommand(Contest& contest, int index) {
  drawMessageWindow(contest);
  return kCommands[index].handler(contest);
}

void defineSoftKeys(Contest& contest) {
  const auto& page = kSoftKeys[contest.state.softKeyPage == 1 ? 1 : 0];
  for (int k = 1; k <= 10; ++k) contest.console.SetSoftKey(k, page[k - 1]);
  const ColourPair& keys = contest.colours.keyColours;
  contest.console.ShowKeyLine(keys.foreground, keys.background);
  setColours(contest, contest.colours.labelColours);
}

Flow qrtCommand(Contest& contest) { return endContest(contest); }

Flow sectionCommand(Contest& contest) {
  drawSectionsNeeded(contest);
  return Flow::kMainLoop;
}

Flow helpCommand(Contest& contest) {
  showInstructions(contest);
  redrawScreen(contest);
  return Flow::kMainLoop;
}

Flow moreCommand(Contest& contest) {
  contest.state.softKeyPage = contest.state.softKeyPage == 0 ? 1 : 0;
  defineSoftKeys(contest);
  return Flow::kMainLoop;
}

namespace {

// The tail of WORKED and DEBUG: the count, the pause, the contest screen.
Flow EndList(Contest& contest, int count) {
  platform::BasicConsole& console = contest.console;
  console.NewLine();
  console.PrintNumber(count);
  console.NewLine();
  console.NewLine();
  waitForEnter(contest);
  console.NewLine();
  redrawScreen(contest);
  return Flow::kMainLoop;
}

}  // namespace

Flow workedCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  int count = 0;
  for (int i = 0; i <= kLastStation; ++i) {
    if (contest.stations.stationCode[i] <= 74) continue;
    console.PrintText(contest.stations.stationCall[i]);
    console.PrintNumber(contest.stations.stationCode[i]);
    console.NextZone();
    ++count;
  }
  return EndList(contest, count);
}

Flow debugCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  int count = 0;
  for (int i = 0; i <= kLastStation; ++i) {
    console.PrintText(contest.stations.stationCall[i]);
    console.PrintNumber(contest.stations.stationCode[i]);
    if (contest.stations.stationCode[i] > 74) {
      console.Print("*");
      ++count;
    }
    console.NextZone();
  }
  return EndList(contest, count);
}

Flow notYet(Contest& contest, std::string_view command) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("NOT YET: ");
  contest.console.Print(command);
  contest.console.Print(" COMES IN A LATER VERSION\a");
  contest.console.NewLine();
  return Flow::kMainLoop;
}

void showInstructions(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  for (const InstructionLine& line : kInstructions) {
    if (line.command == 16) {
      console.Print("CALL ");
      console.Print(kCommands[line.command].keyword);
    } else {
      console.Print(kCommands[line.command].keyword);
      console.NextZone();
      console.Print(line.description);
    }
    console.NewLine();
  }
  console.NewLine();
  console.NewLine();
  waitForEnter(contest);
}

void redrawScreen(Contest& contest) {
  setColours(contest, contest.colours.mainColours);
  drawTitle(contest);
  drawSectionsNeeded(contest);
  drawStatusBox(contest);
  defineSoftKeys(contest);
  drawLogWindow(contest);
  drawMessageWindow(contest);
  contest.contestScreenShown = true;
}

}  // namespace bravik
