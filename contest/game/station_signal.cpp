/*
 * Screen and sound take separate paths: the masking functions return a changed copy, while the
 * sending functions pass their text unmasked to contest.onAir and do nothing when it is null.
 */
#include "contest/game/station_signal.h"

namespace bravik {

std::string shownInCopy(const Contest& contest, std::string_view text) {
  std::string shown(text);
  if (!contest.copyMode) return shown;
  for (char& c : shown) {
    // Blanks stay, so the word lengths still show: "5 A" becomes "? ?".
    if (c != ' ') c = '?';
  }
  return shown;
}

std::string shownCall(const Contest& contest) {
  return shownInCopy(contest, contest.stations.stationCall[contest.state.currentStation]);
}

void heard(Contest& contest, std::string_view text) {
  if (contest.onAir != nullptr) contest.onAir->hisSending({AirPiece{std::string(text), false}});
}

void heard(Contest& contest, const std::vector<AirPiece>& pieces) {
  if (contest.onAir != nullptr) contest.onAir->hisSending(pieces);
}

void sent(Contest& contest, std::string_view text) {
  if (contest.onAir != nullptr) contest.onAir->mySending(text);
}

}  // namespace bravik
