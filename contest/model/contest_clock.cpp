#include "contest/model/contest_clock.h"

namespace bravik {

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
  // Division and remainder, not a loop per hour: a break of thousands of
  // hours takes no longer than one of fifteen minutes.
  state.gmtMinute += minutes;
  state.gmtHour += state.gmtMinute / 60;
  state.gmtMinute %= 60;
  state.gmtHour += hours;
  state.gmtDay += state.gmtHour / 24;
  state.gmtHour %= 24;
}

bool isContestOver(const ContestState& state) {
  return state.elapsedHours > 24 || state.gmtDay > 21 || (state.gmtDay == 21 && state.gmtHour > 20);
}

std::string twoDigits(int value) {
  if (value < 0) value = -value;
  value %= 100;
  std::string text = std::to_string(value);
  return value < 10 ? "0" + text : text;
}

}  // namespace bravik
