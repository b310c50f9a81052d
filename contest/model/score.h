// The operator's standing: QSOs, score and rate, computed each time they
// are shown, and the two penalty counters C-DUPS and C-LID.
#ifndef CONTEST_MODEL_SCORE_H_
#define CONTEST_MODEL_SCORE_H_

#include <optional>

#include "contest/model/contest_state.h"

namespace bravik {

// Valid contacts logged: nextQso - 1.
int qsoCount(const ContestState& state);

// QSOs x 2 x worked sections.
int contestScore(const Contest& contest);

// Contacts per hour of operating time, rounded down; nothing while the
// operating time is 0:00.
std::optional<int> qsoRate(const ContestState& state);

// A LOG refused because the station is in the log already.
void countDuplicate(ContestState& state);
// A rule violation.
void countLid(ContestState& state);

}  // namespace bravik

#endif  // CONTEST_MODEL_SCORE_H_
