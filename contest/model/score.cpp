#include "contest/model/score.h"

#include "contest/model/section_table.h"

namespace bravik {

int qsoCount(const ContestState& state) { return state.nextQso - 1; }

int contestScore(const Contest& contest) {
  return qsoCount(contest.state) * 2 * countWorkedSections(contest);
}

std::optional<int> qsoRate(const ContestState& state) {
  // Operating time and QSOs are never negative in a game (a restore checks
  // them), but the rate must not divide by zero or go below 0 either way.
  long minutes = 60L * state.elapsedHours + state.elapsedMinutes;
  if (minutes <= 0) return std::nullopt;
  long qsos = qsoCount(state);
  if (qsos <= 0) return 0;
  return static_cast<int>(60 * qsos / minutes);
}

void countDuplicate(ContestState& state) { ++state.dupCount; }
void countLid(ContestState& state) { ++state.lidCount; }

}  // namespace bravik
