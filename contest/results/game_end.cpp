/*
 * Condenses a contest that has ended into one history entry and adds it to the history file.
 * recordGameEnd settles the path before it builds the entry, so a failure to find the path comes
 * back as the status and nothing is appended.
 */
#include "contest/results/game_end.h"

#include "contest/model/score.h"
#include "contest/model/section_table.h"

namespace bravik {

HistoryEntry historyEntryOf(const Contest& contest, const GameSettings& settings,
                            const std::string& date) {
  const ContestState& s = contest.state;
  HistoryEntry e;
  e.date = date;
  e.call = s.myCall;
  e.seed = settings.seed;
  e.wpm = settings.wpm;
  e.farnsworth = settings.farnsworth;
  e.copy = settings.copy;
  e.qsos = qsoCount(s);
  e.sections = countWorkedSections(contest);
  e.score = contestScore(contest);
  e.verified = verifiedScore(contest);
  e.operatingMinutes = s.elapsedHours * 60 + s.elapsedMinutes;
  // Without a rate, e.rate keeps the default that HistoryEntry gives it.
  if (std::optional<int> rate = qsoRate(s)) e.rate = *rate;
  return e;
}

platform::Status recordGameEnd(const Contest& contest, const GameSettings& settings) {
  if (contest.state.currentBand == 0) return platform::Status::Ok();
  platform::StatusOr<std::string> path = historyPath();
  if (!path.ok()) return path.status();
  return appendHistory(contest.files, *path,
                       historyEntryOf(contest, settings, historyDate(contest.clock)));
}

}  // namespace bravik
