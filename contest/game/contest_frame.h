// The program frame: start-up dialogue, the main loop with the contest-over
// test, and the end of the contest.
#ifndef CONTEST_GAME_CONTEST_FRAME_H_
#define CONTEST_GAME_CONTEST_FRAME_H_

#include <string>
#include <vector>

#include "contest/model/contest_state.h"
#include "platform/status.h"

namespace bravik {

// Runs the whole contest: start-up (title, loading the configuration from
// the first of `configuration_paths` that exists, the operator's call and
// check, instructions, the contest screen, the first BAND), then the main
// loop until the contest ends. Returns the exit status: 0 for QRT, the end
// of the contest period and the antenna failure, 1 for a loading failure.
int runContest(Contest& contest, const std::vector<std::string>& configuration_paths);

// The loading step: shows "QRX - LOADING CALLS" at (10, 30) in
// alertColours, reads the first of `candidates` that exists
// (readConfiguration), ends the screen line and shows the title in the
// configured colours. Returns readConfiguration's failure; then nothing more
// is drawn.
platform::Status loadConfiguration(Contest& contest, const std::vector<std::string>& candidates);

// The start-up dialogue after loading: the operator's call (when the file
// carries "Q9XYZ"), the year first licensed and so the check, the station
// notice and the offer of instructions.
void settleOperator(Contest& contest);

// Makes a call a call-area-3 call: unchanged when it holds a "3" anywhere,
// otherwise "/3" appended.
std::string callAreaThreeCall(const std::string& call);

// The main loop, one pass per command, until the contest ends.
Flow mainLoop(Contest& contest);

// "HOPE YOU ENJOYED THE CONTEST" at the message column; the program ends.
Flow endContest(Contest& contest);

// The end of input ends the game as QRT does: on the contest screen the
// message window is cleared and the farewell printed in it; on the other
// screens the farewell follows on the next line.
void endOfInput(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_GAME_CONTEST_FRAME_H_
