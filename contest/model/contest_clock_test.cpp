/*
 * Checks the clock arithmetic at its carry points, from seconds up to days, and the limits that
 * end the contest. The clock tests build a starting state with at(), move it and compare the
 * fields. Where one state goes through several calls, later expectations rest on earlier results,
 * so the order of those calls matters.
 */
#include "contest/model/contest_clock.h"

#include <gtest/gtest.h>

namespace bravik {
namespace {

ContestState at(int day, int hour, int minute, int elapsed_hours = 0, int elapsed_minutes = 0,
                double carry = 0) {
  ContestState s;
  s.gmtDay = day;
  s.gmtHour = hour;
  s.gmtMinute = minute;
  s.elapsedHours = elapsed_hours;
  s.elapsedMinutes = elapsed_minutes;
  s.secondsCarry = carry;
  return s;
}

TEST(AdvanceClock, CarriesSecondsIntoBothClocks) {
  // 45 + 30 = 75 seconds: one minute goes to both clocks and 15 seconds stay in the carry.
  ContestState s = at(19, 21, 0, 0, 0, 45);
  advanceClock(s, 30);
  EXPECT_EQ(s.gmtHour, 21);
  EXPECT_EQ(s.gmtMinute, 1);
  EXPECT_EQ(s.elapsedMinutes, 1);
  EXPECT_DOUBLE_EQ(s.secondsCarry, 15);
  advanceClock(s, 30);  // only the carry grows
  EXPECT_EQ(s.gmtMinute, 1);
  EXPECT_EQ(s.elapsedMinutes, 1);
  EXPECT_DOUBLE_EQ(s.secondsCarry, 45);

  ContestState midnight = at(19, 23, 59, 2, 59, 0);
  advanceClock(midnight, 60);
  EXPECT_EQ(midnight.gmtDay, 20);
  EXPECT_EQ(midnight.gmtHour, 0);
  EXPECT_EQ(midnight.gmtMinute, 0);
  EXPECT_EQ(midnight.elapsedHours, 3);
  EXPECT_EQ(midnight.elapsedMinutes, 0);

  ContestState minutes = at(19, 21, 0);
  advanceClock(minutes, 60 * 20);  // a 20-minute interruption counted as operating time
  EXPECT_EQ(minutes.gmtMinute, 20);
  EXPECT_EQ(minutes.elapsedMinutes, 20);
}

TEST(AddOffTime, MovesOnlyTheContestClock) {
  ContestState s = at(19, 21, 0, 1, 30, 12);
  // 21 + 30 = 51 hours, which is two days and 3 hours: day 19 becomes 21.
  addOffTime(s, 30, 0);
  EXPECT_EQ(s.gmtDay, 21);
  EXPECT_EQ(s.gmtHour, 3);
  EXPECT_EQ(s.elapsedHours, 1);
  EXPECT_EQ(s.elapsedMinutes, 30);
  EXPECT_DOUBLE_EQ(s.secondsCarry, 12);
  addOffTime(s, 0, 75);
  EXPECT_EQ(s.gmtHour, 4);
  EXPECT_EQ(s.gmtMinute, 15);
  // 4 + 100 = 104 hours, which is four days and 8 hours: day 21 becomes 25.
  addOffTime(s, 100, 0);  // several days at once
  EXPECT_EQ(s.gmtDay, 25);
  EXPECT_EQ(s.gmtHour, 8);
}

// The end rules compare whole hours, so the limits are tried on both sides: 24:59 against 25:00
// elapsed, 20:59 against 21:00 on day 21.
TEST(ContestOver, EndRules) {
  struct Case {
    const char* name;
    ContestState state;
    bool over;
  } const kCases[] = {
      {"start", at(19, 21, 0), false},
      {"24:59 elapsed", at(20, 21, 0, 24, 59), false},
      {"25 hours elapsed", at(20, 21, 0, 25, 0), true},
      {"day 20 at 23:00", at(20, 23, 0), false},
      {"day 21 at 20:59", at(21, 20, 59), false},
      {"day 21 at 21:00", at(21, 21, 0), true},
      {"day 21 at 03:00", at(21, 3, 0), false},
      // A long break past day 21 at an early hour still ends the contest.
      {"day 22 at 02:00", at(22, 2, 0), true},
      {"day 30 at 00:00", at(30, 0, 0), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isContestOver(c.state), c.over);
  }
}

TEST(TwoDigits, ClockValues) {
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(0), "00");
  EXPECT_EQ(twoDigits(12), "12");
  // 105 % 100 leaves 5, which still gets its leading zero.
  EXPECT_EQ(twoDigits(105), "05");
  EXPECT_EQ(twoDigits(123), "23");
}

}  // namespace
}  // namespace bravik
