// `bravik --report SAVEFILE`: the summary of a saved game as one
// self-contained HTML page (inline CSS and SVG, no network resource): the
// figures, a rate graph (QSOs per clock hour as bars, the running total as
// a line), QSOs by band, the 75 sections as a grid with the worked ones
// filled, and in copy mode the busted contacts. Pure: text in, text out.
#ifndef CONTEST_RESULTS_GAME_REPORT_H_
#define CONTEST_RESULTS_GAME_REPORT_H_

#include <string>
#include <string_view>

#include "contest/results/game_summary.h"

namespace bravik {

std::string formatReport(const GameSummary& summary);

// `text` with &, <, >, " and ' written as character references; bytes
// above 7Fh (CP437 text of the game) as '?'.
std::string htmlEscape(std::string_view text);

}  // namespace bravik

#endif  // CONTEST_RESULTS_GAME_REPORT_H_
