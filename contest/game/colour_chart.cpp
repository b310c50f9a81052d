/*
 * Takes over the whole screen to print each number pair in the very colours it names, then hands
 * back to redrawScreen, which sets contestScreenShown again.
 */
#include "contest/game/colour_chart.h"

#include "contest/game/commands.h"
#include "contest/screens/colours.h"

namespace bravik {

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
      // Foreground picks the row and background the column, six columns apart: 15 on 8 lands at
      // row 19, column 49.
      console.Locate(4 + f, 6 * b + 1);
      console.PrintNumber(f);
      console.PrintNumber(b);
    }
    console.NewLine();
  }
  setColours(contest, ColourPair{31, 0});
  console.NewLine();
  console.Print("ADD 16 TO FOREGROUND FOR BLINKING");
  console.NewLine();
  console.NewLine();
  setColours(contest, ColourPair{15, 0});
  waitForEnter(contest);
  redrawScreen(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
