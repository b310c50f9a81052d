// What happens to the results when a game ends: its line in the history.
#ifndef CONTEST_RESULTS_GAME_END_H_
#define CONTEST_RESULTS_GAME_END_H_

#include <cstdint>
#include <string>

#include "contest/model/contest_state.h"
#include "contest/results/history.h"

namespace bravik {

// How the game was played, beside what the contest holds.
struct GameSettings {
  uint64_t seed = 0;
  int32_t wpm = 0;         // 0 without Morse
  int32_t farnsworth = 0;  // 0 without
  bool copy = false;
};

// The history line of the game in `contest`, ended at `date`.
HistoryEntry historyEntryOf(const Contest& contest, const GameSettings& settings,
                            const std::string& date);

// Appends the game's line to the history file, when the game got as far as
// its first band (a game that ends in its start-up dialogue is none).
platform::Status recordGameEnd(const Contest& contest, const GameSettings& settings);

}  // namespace bravik

#endif  // CONTEST_RESULTS_GAME_END_H_
