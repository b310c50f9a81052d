// The operator's standing: QSOs, score and rate, computed each time they
// are shown, and the two penalty counters C-DUPS and C-LID.
#ifndef CONTEST_MODEL_SCORE_H_
#define CONTEST_MODEL_SCORE_H_

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "contest/model/contest_state.h"

namespace bravik {

// Valid contacts logged: nextQso - 1.
int qsoCount(const ContestState& state);

// QSOs x 2 x worked sections.
int contestScore(const Contest& contest);

// The score of copy mode without its busted contacts: the QSOs that are not
// busted x 2 x the worked sections that some of them (or a contact of the
// game that is not known, the log being incomplete) is in. Outside copy
// mode it is the score.
int64_t verifiedScoreOf(int32_t qsos, const std::array<bool, kSectionCount>& sectionWorked,
                        const std::vector<LoggedContact>& contacts);
int64_t verifiedScore(const Contest& contest);

// The busted contacts of `contacts`.
int32_t bustedCount(const std::vector<LoggedContact>& contacts);

// Contacts per hour of operating time, rounded down; nothing while the
// operating time is 0:00.
std::optional<int> qsoRate(const ContestState& state);

// A LOG refused because the station is in the log already.
void countDuplicate(ContestState& state);
// A rule violation.
void countLid(ContestState& state);

}  // namespace bravik

#endif  // CONTEST_MODEL_SCORE_H_
