/*
 * Keeps the contest's two clocks, GMT and elapsed operating time, and tells when the contest ends.
 */
#include "contest/engine/contest_clock.h"

namespace bravik {

// Seconds short of a minute wait in secondsCarry: 50 held plus 75 new make 125, which moves both
// clocks by 2 minutes and leaves 5.
void advanceClock(ContestState& state, double seconds) {
  state.secondsCarry += seconds;
  if (state.secondsCarry < 60) return;
  while (state.secondsCarry >= 60) {
    state.secondsCarry -= 60;
    ++state.elapsedMinutes;
    ++state.gmtMinute;
  }
  while (state.gmtMinute >= 60) {
    state.gmtMinute -= 60;
    ++state.gmtHour;
  }
  while (state.elapsedMinutes >= 60) {
    state.elapsedMinutes -= 60;
    ++state.elapsedHours;
  }
  // Steps are far below a day, so one day at most is passed here.
  if (state.gmtHour >= 24) {
    state.gmtHour -= 24;
    ++state.gmtDay;
  }
}

void addOffTime(ContestState& state, int hours, int minutes) {
  state.gmtMinute += minutes;
  while (state.gmtMinute >= 60) {
    state.gmtMinute -= 60;
    ++state.gmtHour;
  }
  state.gmtHour += hours;
  while (state.gmtHour >= 24) {
    state.gmtHour -= 24;
    ++state.gmtDay;
  }
}

// Ends at 25 elapsed hours or at 21:00 GMT on day 21, whichever comes first.
bool isContestOver(const ContestState& state) {
  return state.elapsedHours > 24 || state.gmtDay > 21 ||
         (state.gmtDay == 21 && state.gmtHour > 20);
}

// Drops sign and hundreds: -7 gives "07", 123 gives "23".
std::string twoDigits(int value) {
  if (value < 0) value = -value;
  value %= 100;
  std::string text = std::to_string(value);
  return value < 10 ? "0" + text : text;
}

}  // namespace bravik
