/*
 * Derives the contact count, score and hourly rate from the contest state, and advances its
 * duplicate and lid counters.
 */
#include "contest/engine/score.h"

#include "contest/data/section_table.h"

namespace bravik {

int qsoCount(const ContestState& state) { return state.nextQso - 1; }

int contestScore(const Contest& contest) {
  return qsoCount(contest.state) * 2 * countWorkedSections(contest);
}

std::optional<int> qsoRate(const ContestState& state) {
  int minutes = 60 * state.elapsedHours + state.elapsedMinutes;
  if (minutes == 0) return std::nullopt;
  // Multiplies before the integer division to keep precision: 45 contacts in 90 minutes give 2700
  // / 90 = 30.
  return 60 * qsoCount(state) / minutes;
}

void countDuplicate(ContestState& state) { ++state.dupCount; }
void countLid(ContestState& state) { ++state.lidCount; }

}  // namespace bravik
