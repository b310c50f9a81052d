/*
 * Pins the calendar and its text conversions down with tables of cases. The loops over those
 * tables label each row with SCOPED_TRACE, so a failure names its row. The round trip test
 * compares DayNumber with literal day numbers; the text tests then build their expected values
 * with DayNumber, so a fault there shows up in them too.
 */
#include "table/dates.h"

#include <gtest/gtest.h>

namespace table {
namespace {

// 4400 tells the 4000-year rule apart from a cut-off at year 4000: it is divisible by 400 but not
// by 4000, so it is a leap year again.
TEST(DatesTest, LeapYearsIncludingThe4000YearRule) {
  struct Case {
    int year;
    bool leap;
  } const kCases[] = {
      {1900, false}, {2000, true},  {2024, true}, {2100, false}, {4000, false},
      {8000, false}, {2023, false}, {1600, true}, {4400, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
  }
}

// Year 0 begins on 1 March: 15 January and 1 February of it fail, while 1 March passes. 29
// February is tried in the years 2000 and 4000, which differ only by the 4000-year rule.
TEST(DatesTest, ValidDates) {
  struct Case {
    int month, day, year;
    bool valid;
  } const kCases[] = {
      {2, 29, 1990, false}, {2, 29, 1992, true},  {1, 15, 0, false},     {2, 1, 0, false},
      {3, 1, 0, true},      {4, 31, 2000, false}, {12, 31, 65535, true}, {0, 1, 2000, false},
      {13, 1, 2000, false}, {1, 0, 2000, false},  {2, 29, 4000, false},  {2, 29, 2000, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    EXPECT_EQ(ValidDate(c.month, c.day, c.year), c.valid);
  }
}

TEST(DatesTest, DayNumbersRoundTrip) {
  struct Case {
    int month, day, year;
    int32_t n;
  } const kCases[] = {
      {1, 1, 1900, 2415021},      {12, 31, 1999, 2451544},         {1, 1, 2000, 2451545},
      {3, 1, 0, kFirstDayNumber}, {12, 31, 65535, kLastDayNumber}, {10, 15, 1582, 2299161},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(DayNumber(c.month, c.day, c.year), c.n);
    EXPECT_EQ(DateFromDayNumber(c.n), (CalendarDate{c.month, c.day, c.year}));
  }
  // One step past either end must give the empty date, not a neighbouring one.
  EXPECT_EQ(DateFromDayNumber(kFirstDayNumber - 1), CalendarDate{});
  EXPECT_EQ(DateFromDayNumber(kLastDayNumber + 1), CalendarDate{});
  // The 4000-year rule: 28 February 4000 is followed by 1 March.
  EXPECT_EQ(DayNumber(3, 1, 4000) - DayNumber(2, 28, 4000), 1);
  // Every day over a span that crosses the century and 4000-year rules comes back.
  for (int32_t n = DayNumber(1, 1, 3999); n <= DayNumber(12, 31, 4001); ++n) {
    CalendarDate d = DateFromDayNumber(n);
    // ASSERT stops at the first bad day; EXPECT would go on through all 1095 days of the three
    // years.
    ASSERT_TRUE(ValidDate(d.month, d.day, d.year)) << n;
    ASSERT_EQ(DayNumber(d.month, d.day, d.year), n);
  }
}

TEST(DatesTest, TextForms) {
  int32_t march5 = DayNumber(3, 5, 2005);
  EXPECT_EQ(DayNumberToDbf(march5), "20050305");
  EXPECT_EQ(DayNumberToText(march5), "03/05/05");
  EXPECT_EQ(DayNumberToText(march5, true), "03/05/2005");
  EXPECT_EQ(DayNumberToDbf(-1), "        ");
  EXPECT_EQ(DayNumberToText(-1), "  /  /  ");
  EXPECT_EQ(DayNumberToText(-1, true), "  /  /    ");
  // A valid day number, but its year needs five digits and the storage form has four.
  EXPECT_EQ(DayNumberToDbf(DayNumber(1, 1, 10000)), "        ");
}

// The third character picks the form: "1-900105" has a digit there, so it is read as YYYYMMDD and
// fails on the year "1-90". In "01/05/ 90" the year part is three characters long, so it means the
// year 90 and not 1990.
TEST(DatesTest, TextToDayNumber) {
  int32_t jan5 = DayNumber(1, 5, 1990);
  struct Case {
    const char* text;
    int32_t n;
  } const kCases[] = {
      {"19900105", jan5},
      {"01/05/90", jan5},
      {"01/05/1990", jan5},
      {"  /  /  ", -1},
      {"        ", -1},
      {"02/30/90", -1},
      {"19900230", -1},
      {"1990010", -1},
      {"01/05/9", -1},
      {"1990 105", jan5},
      {"19901 05", -1},
      {"199001 5", jan5},
      {"01/05/9x", -1},
      {"1-900105", -1},
      {" 1/ 5/90", jan5},
      {"", -1},
      {"01/05/ 90", DayNumber(1, 5, 90)},
      {"20050305", DayNumber(3, 5, 2005)},
      {"19900105xyz", jan5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToDayNumber(c.text), c.n);
  }
}

// The century comes from the first two digits of the old date, and validity is judged after it is
// added: "02/29/00" is a date after 2004 but none after 1904.
TEST(DatesTest, EnteredDatesKeepTheirCentury) {
  struct Case {
    const char* typed;
    const char* old_stored;
    const char* stored;
  } const kCases[] = {
      {"03/05/05", "20050305", "20050305"},    // passed over unchanged
      {"03/06/05", "20050305", "20050306"},    // century of the old date
      {"03/06/05", "        ", "19050306"},    // no old date: 19
      {"03/06/2105", "20050305", "21050306"},  // four digits as typed
      {"  /  /  ", "20050305", "        "},    // cleared
      {"02/30/05", "20050305", ""},            // invalid
      {"02/29/00", "20040101", "20000229"},
      {"02/29/00", "19040101", ""},  // 1900 has no 29 February
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(EnteredDateToDbf(c.typed, c.old_stored), c.stored);
  }
}

}  // namespace
}  // namespace table
