#include "contest/model/score.h"

#include "contest/model/section_table.h"

namespace bravik {

int qsoCount(const ContestState& state) { return state.nextQso - 1; }

int contestScore(const Contest& contest) {
  return qsoCount(contest.state) * 2 * countWorkedSections(contest);
}

int32_t bustedCount(const std::vector<LoggedContact>& contacts) {
  int32_t busted = 0;
  for (const LoggedContact& c : contacts) {
    if (c.section >= 0 && c.section < kSectionCount)
      busted += isBusted(c, kSectionNames[c.section]);
  }
  return busted;
}

int64_t verifiedScoreOf(int32_t qsos, const std::array<bool, kSectionCount>& sectionWorked,
                        const std::vector<LoggedContact>& contacts) {
  // A worked section counts unless every known contact in it is busted and
  // all the game's contacts are known.
  std::array<int32_t, kSectionCount> good{}, busted{};
  for (const LoggedContact& c : contacts) {
    if (c.section < 0 || c.section >= kSectionCount) continue;
    (isBusted(c, kSectionNames[c.section]) ? busted : good)[c.section] += 1;
  }
  const bool all_known = static_cast<int32_t>(contacts.size()) >= qsos;
  int64_t sections = 0;
  for (int k = 0; k < kSectionCount; ++k) {
    if (!sectionWorked[k]) continue;
    if (good[k] > 0 || busted[k] == 0 || !all_known) ++sections;
  }
  return int64_t{qsos - bustedCount(contacts)} * 2 * sections;
}

int64_t verifiedScore(const Contest& contest) {
  return verifiedScoreOf(qsoCount(contest.state), contest.sectionWorked, contest.log.contacts);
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
