// The COLOR command: a chart of the colour numbers, for customising the
// colours of DADU.SS.
#ifndef CONTEST_GAME_COLOUR_CHART_H_
#define CONTEST_GAME_COLOUR_CHART_H_

#include "contest/model/contest_state.h"

namespace bravik {

// The COLOR command: every foreground 0-15 on backgrounds 0-8, the note on
// blinking, the pause, then the contest screen again.
Flow showColourChart(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_GAME_COLOUR_CHART_H_
