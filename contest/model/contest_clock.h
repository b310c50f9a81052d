// The contest clock: contest time (day, hour, minute GMT) and operating time
// (hours, minutes and the seconds not yet a minute).
//
// Simulated time runs only when a routine moves it: searching and short
// interruptions move both clocks (advanceClock), breaks and long
// interruptions only the contest clock (addOffTime).
#ifndef CONTEST_MODEL_CONTEST_CLOCK_H_
#define CONTEST_MODEL_CONTEST_CLOCK_H_

#include <string>

#include "contest/model/contest_state.h"

namespace bravik {

// Adds `seconds` (0 or more) of operating time to both clocks. Only when
// the carried seconds reach a minute are minutes, hours and the day moved on.
void advanceClock(ContestState& state, double seconds);

// Adds off time to the contest clock only; the operating time stays.
// REQUIRES: hours >= 0, minutes >= 0.
void addOffTime(ContestState& state, int hours, int minutes);

// The end of the contest period: more than 24 hours of operating time, or
// past day 21 (a long break can jump over it), or day 21 after 20:59 GMT.
bool isContestOver(const ContestState& state);

// A clock value as two digits: "07", "12"; from 100 up the last two digits.
std::string twoDigits(int value);

}  // namespace bravik

#endif  // CONTEST_MODEL_CONTEST_CLOCK_H_
