// The radio band: which station the operator hears when he calls CQ or
// tunes, whether it gets through (propagation by region, band and hour), and
// what else fills the band (busy frequencies, interference, phone patches,
// broadcasts, invented calls). Owns BAND, CQ and TUNE up to the point where
// a station answers; the contact goes on in contact.h.
#ifndef CONTEST_GAME_BAND_H_
#define CONTEST_GAME_BAND_H_

#include <array>
#include <string>
#include <string_view>

#include "contest/model/band_table.h"
#include "contest/model/contest_state.h"

namespace bravik {

// Call prefixes of invented calls (only the first three are drawn).
constexpr std::array<std::string_view, 5> kCallPrefixes = {"W", "K", "WA", "WB", "N"};
// The letters in keyboard order; positions count from 1.
constexpr std::string_view kKeyboardLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Propagation regions. kLocal (M.DC and VA) is heard everywhere.
constexpr int kLocal = 0;
// The region (kLocal or 1-13) of a section index 0-74.
int regionOf(int section);

// The BAND command (also run once at start-up).
Flow bandCommand(Contest& contest);
// The CQ command; a station that answers goes to stationAnswers.
Flow cqCommand(Contest& contest);
// The TUNE command.
Flow tuneCommand(Contest& contest);

// Up to three picks, moving the clock by the same step (maxStep x random +
// 4 seconds) for each; true when one was heard and got through, its
// exchange then built. Otherwise the heard result of the third try.
bool searchStation(Contest& contest, int maxStep);
// currentStation = a random index 0-3000; moves tenMetreZone on 10 metres.
void pickStation(Contest& contest);
// The propagation test for currentStation on currentBand at gmtHour.
bool isHeard(Contest& contest);
// Invents a call sign (never the operator's) and stores it in station 3000,
// unless station 3000 is the station picked or is worked: a station in
// contact or in the log keeps its own call. Also kept in
// StationList::lastInventedCall.
std::string makeRandomCall(Contest& contest);
// The CQ lines of the current station: 1-3 lines "CQ CQ CQ DE call", then
// an empty line.
void printCqLines(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_GAME_BAND_H_
