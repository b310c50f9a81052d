/*
 * Paints the parts of the contest screen at fixed positions from the state held in Contest. Each
 * window is redrawn whole: the frame and blanks go down first and the figures or log lines are
 * printed over them, so a shorter new value leaves no old characters behind. The parts share rows
 * but not columns, so the widths used here must agree with the layout constants in the header.
 */
#include "contest/screens/screen.h"

#include <algorithm>
#include <string>

#include "contest/model/contest_clock.h"
#include "contest/model/score.h"
#include "contest/model/section_table.h"
#include "contest/screens/colours.h"

namespace bravik {
namespace {

// Double-line box characters as code page 437 bytes.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

std::string horizontal(int count) { return std::string(count, kHorizontal); }

const std::string kBlankLine(kLogLineWidth, ' ');

}  // namespace

void drawTitle(Contest& contest) {
  // Cls wipes every window, so the contest screen no longer counts as shown.
  contest.contestScreenShown = false;
  setColours(contest, contest.colours.mainColours);
  contest.console.Cls();
  contest.console.Locate(1, 10);
  contest.console.Print(kTitle);
  contest.console.Print(kMakerNotice);
  contest.console.NewLine();
}

void drawLogWindow(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, contest.colours.mainColours);
  console.Locate(2, 1);
  // The caption is 13 characters, so 14 + 13 + 17 gives 44 cells between the corners; that sum
  // must equal kLogLineWidth or the corner misses the side border.
  console.Print(kTopLeft + horizontal(14) + " LOG ENTRIES " + horizontal(17) + kTopRight);
  console.NewLine();
  for (int row = 3; row <= 15; ++row) {
    console.Locate(row, 1);
    console.Print(kVertical + kBlankLine + kVertical);
    console.NewLine();
    console.Locate(row, 2);
    console.PrintText(contest.log.lines[row - 3]);
    console.NewLine();
  }
  console.Locate(16, 1);
  console.Print(kBottomLeft + horizontal(kLogLineWidth) + kBottomRight);
}

void drawMessageWindow(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, contest.colours.messageColours);
  console.Locate(kMessageRow - 1, 1);
  console.Print(kTopLeft + horizontal(kLogLineWidth) + kTopRight);
  console.NewLine();
  // Only the border above is placed by Locate; these rows follow it through NewLine and fill 18 to
  // 21, with the bottom border on 22.
  for (int i = 0; i < 4; ++i) {
    console.Print(kVertical + kBlankLine + kVertical);
    console.NewLine();
  }
  console.Locate(kMessageRow + 4, 1);
  console.Print(kBottomLeft + horizontal(kLogLineWidth) + kBottomRight);
  console.Locate(kMessageRow, 2);
}

// Column 1 holds the window's left border, which a message must not overwrite.
void moveToMessageColumn(Contest& contest) { contest.console.Locate(contest.console.Row(), 2); }

std::string readCommandLine(Contest& contest, std::string_view prompt) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, contest.colours.labelColours);
  console.Locate(kCommandRow, 1);
  // Only kLogLineWidth cells are blanked, because the bottom border of the STATUS box stands on
  // this same row from column 47 on.
  console.Print(std::string(kLogLineWidth, ' '));
  console.Locate(kCommandRow, 1);
  return console.InputLine(prompt, kLogLineWidth);
}

void drawStatusBox(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  const int r = kStatusBoxRow;
  const int c = kStatusBoxColumn;
  setColours(contest, contest.colours.statusColours);
  console.Locate(r, c);
  if (contest.copyMode) {
    // Copy mode: the score without busted contacts stands in the top border.
    std::string label =
        " STATUS " + horizontal(1) + " VERIFIED " + std::to_string(verifiedScore(contest)) + " ";
    // The parts between the corners add up to 30 cells: for a score of 216 the label has 23
    // characters, so 1 + 23 + 6. The size is cast to int and held at 0 or more because a label
    // over 29 characters would otherwise ask for a string of enormous length.
    console.Print(kTopLeft + horizontal(1) + label +
                  horizontal(std::max<int>(0, 29 - static_cast<int>(label.size()))) + kTopRight);
  } else {
    console.Print(kTopLeft + horizontal(11) + " STATUS " + horizontal(11) + kTopRight);
  }
  console.NewLine();
  console.Locate(r + 1, c);
  console.Print(kVertical + std::string(" QSO'S   SECTIONS    SCORE    ") + kVertical);
  console.NewLine();
  console.Locate(r + 2, c);
  console.Print(kVertical + std::string(30, ' ') + kVertical);
  console.NewLine();
  console.Locate(r + 2, c + 2);
  console.PrintNumber(qsoCount(contest.state));
  console.Locate(r + 2, c + 14);
  console.PrintNumber(countWorkedSections(contest));
  console.NewLine();
  console.Locate(r + 2, c + 22);
  console.PrintNumber(contestScore(contest));
  console.Locate(r + 3, c);
  console.Print(kVertical + std::string(" RATE") + std::string(25, ' ') + kVertical);
  console.NewLine();
  console.Locate(r + 3, c + 10);
  // Without a rate a dash stands in its place; 12 contacts in 1 hour 30 minutes show 8.
  if (std::optional<int> rate = qsoRate(contest.state)) {
    console.PrintNumber(*rate);
  } else {
    console.Print("-");
  }
  console.Print("QSO'S/HOUR");
  console.NewLine();
  console.Locate(r + 4, c);
  console.Print(kBottomLeft + horizontal(30) + kBottomRight);
}

void drawStatusLine(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  const ContestState& s = contest.state;
  using platform::BasicConsole;
  // The line stops at column 80: counters of many digits must not wrap it
  // past the last text row, which scrolls the whole screen up at every pass.
  auto put = [&](std::string_view text) {
    // Counts the cursor's own cell: at column 78 it gives 80 + 1 - 78 = 3, for cells 78, 79 and
    // 80. A text shorter than that passes through substr whole.
    const int room = platform::kColumns + 1 - console.Column();
    if (room > 0) console.PrintText(text.substr(0, static_cast<size_t>(room)));
  };
  // Each label in the label colours, then its value in the value colours.
  auto item = [&](std::string_view label, const std::string& value) {
    setColours(contest, contest.colours.labelColours);
    put(label);
    setColours(contest, contest.colours.valueColours);
    put(value);
  };
  console.Locate(kCommandRow + 1, 1);
  item("BAND ", s.bandName);
  item(" NEXT QSO=", BasicConsole::PrintForm(s.nextQso));
  item(" TIME (GMT) ", twoDigits(s.gmtHour) + ":" + twoDigits(s.gmtMinute));
  item(" ELAPSED ", twoDigits(s.elapsedHours) + ":" + twoDigits(s.elapsedMinutes));
  item(" C-DUPS ", BasicConsole::PrintForm(s.dupCount));
  item(" C-LID ", BasicConsole::PrintForm(s.lidCount));
  // Text printed next without setting colours then comes out as a label, not as a value.
  setColours(contest, contest.colours.labelColours);
}

}  // namespace bravik
