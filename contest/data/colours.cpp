/*
 * Sets console colours and shows two full screens, the instructions and the colour chart, which
 * both end by waiting for Enter. Each clears contestScreenShown before wiping the console, since
 * the contest screen is then gone. The chart redraws the contest screen itself and returns to the
 * main loop, while the instructions leave that to the caller.
 */
#include "contest/data/colours.h"

#include <array>
#include <cassert>
#include <string_view>

#include "contest/data/screen.h"
#include "contest/engine/commands.h"

namespace bravik {
namespace {

struct InstructionLine {
  int command;  // index into kCommands; the keyword is printed from there
  std::string_view description;
};

// The entries stand in the order they are printed. Command 14 has no line here, so position and
// command number part ways after 13.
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

bool isValidColourPair(const ColourPair& pair) {
  return pair.foreground >= 0 && pair.foreground <= 31 && pair.background >= 0 &&
         pair.background <= 15;
}

void setColours(Contest& contest, const ColourPair& pair) {
  // The call stays outside the assert because a build with NDEBUG drops the assert's expression,
  // and the colours would then not be set.
  [[maybe_unused]] bool ok = contest.console.Color(pair.foreground, pair.background);
  assert(ok);
}

void waitForEnter(Contest& contest) { contest.console.InputLine("PUSH ENTER TO CONTINUE "); }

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

Flow showColourChart(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, ColourPair{15, 0});
  contest.contestScreenShown = false;
  console.Cls();
  console.Locate(2, 2);
  console.Print("COLOR COMBINATIONS, FOREGROUND,BACKGROUND NUMBERS");
  console.NewLine();
  for (int f = 0; f <= 15; ++f) {
    for (int b = 0; b <= 8; ++b) {
      setColours(contest, ColourPair{f, b});
      // Cells are six columns wide, with the foreground choosing the row: pair 15,8 lands at row
      // 19, column 49.
      console.Locate(4 + f, 6 * b + 1);
      console.PrintNumber(f);
      console.PrintNumber(b);
    }
    console.NewLine();
  }
  // 31 is 15 + 16, so the note on blinking blinks itself.
  setColours(contest, ColourPair{31, 0});
  console.NewLine();
  console.Print("ADD 16 TO FOREGROUND FOR BLINKING");
  console.NewLine();
  console.NewLine();
  // Goes back to steady colours so that the pause does not blink.
  setColours(contest, ColourPair{15, 0});
  waitForEnter(contest);
  redrawScreen(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
