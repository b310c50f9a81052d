// The contest screen map and the routines that draw its parts: the title
// (row 1), the LOG ENTRIES window (rows 2-16), the message window (rows
// 17-22), the STATUS box (rows 19-23, columns 47-78), the status line (row
// 24). The SECTIONS NEEDED window is section_window.h's; the full redraw,
// which shows the soft keys of the command table, is game/commands.h's.
//
// Every routine sets its own colours first and leaves the last ones set.
#ifndef CONTEST_SCREENS_SCREEN_H_
#define CONTEST_SCREENS_SCREEN_H_

#include <string>
#include <string_view>

#include "contest/model/contest_state.h"

namespace bravik {

// Layout values of the screen map.
constexpr int kMessageRow = 18;       // first text row of the message window
constexpr int kCommandRow = 23;       // the command line; the status line is below it
constexpr int kStatusBoxRow = 19;     // top row of the STATUS box
constexpr int kStatusBoxColumn = 47;  // left column of the STATUS box

// The title text; the maker's notice follows it on the same row.
constexpr std::string_view kTitle = "BRAVIK SWEEPSTAKES CONTEST Version 3.3";
constexpr std::string_view kMakerNotice = "  Linux terminal edition";

// Clears the screen in mainColours and prints the title at (1, 10).
void drawTitle(Contest& contest);
// The LOG ENTRIES window with the current 13 log lines.
void drawLogWindow(Contest& contest);
// The message window, empty; the cursor ends at (kMessageRow, 2).
void drawMessageWindow(Contest& contest);
// Column 2 of the cursor's row, where every message starts.
void moveToMessageColumn(Contest& contest);
// Blanks the command line in labelColours and reads a line typed there
// after `prompt` (at most kLogLineWidth characters).
std::string readCommandLine(Contest& contest, std::string_view prompt);
// The STATUS box with QSOs, sections, score and rate.
void drawStatusBox(Contest& contest);
// The status line: band, next serial, clock, elapsed time, counters.
void drawStatusLine(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_SCREENS_SCREEN_H_
