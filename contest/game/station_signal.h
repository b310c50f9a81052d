// The other station's signal and the operator's, beside the lines the
// message window shows: each line the station sends is also put on the air
// (contest.onAir, when there is one), and in copy mode his call and his
// exchange are shown as '?', one for each character, while they are heard
// as sent. Nothing here draws a random number.
#ifndef CONTEST_GAME_STATION_SIGNAL_H_
#define CONTEST_GAME_STATION_SIGNAL_H_

#include <string>
#include <string_view>
#include <vector>

#include "contest/model/contest_state.h"

namespace bravik {

// `text` as the message window shows it: itself, or in copy mode a '?' for
// each of its characters but the blanks.
std::string shownInCopy(const Contest& contest, std::string_view text);

// His call (of currentStation) as the message window shows it.
std::string shownCall(const Contest& contest);

// He sends `text`; `pieces` when some of it is lost in the interference.
void heard(Contest& contest, std::string_view text);
void heard(Contest& contest, const std::vector<AirPiece>& pieces);

// The operator sends `text` (CQ, SEND).
void sent(Contest& contest, std::string_view text);

}  // namespace bravik

#endif  // CONTEST_GAME_STATION_SIGNAL_H_
