/*
 * Converts dates between stored YYYYMMDD text, MM/DD/YY or MM/DD/YYYY text and day numbers. Text
 * is split by ReadPart and checked by ValidDate before it reaches DayNumber, which does not check
 * month and day itself. DateFromDayNumber goes the other way, and both formatting functions take
 * month 0 from it as no date. The arithmetic starts years on 1 March, so a leap day comes last and
 * shifts no month.
 */
#include "table/dates.h"

#include <cstdio>
#include <optional>

namespace table {
namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int64_t kDaysIn4000Years = 1460969;  // 4000 Gregorian years less the one leap day
constexpr int64_t kDaysIn400Years = 146097;
constexpr int64_t kDaysIn4Years = 1461;
constexpr int64_t kDayBeforeYearZeroMarch = 1721119;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A date part: blanks in front, then at least one digit, nothing else.
std::optional<int> ReadPart(std::string_view part) {
  size_t i = 0;
  while (i < part.size() && part[i] == ' ') ++i;
  if (i == part.size()) return std::nullopt;
  // Callers pass at most four characters, so the value cannot overflow.
  int value = 0;
  for (; i < part.size(); ++i) {
    if (!IsDigit(part[i])) return std::nullopt;
    value = value * 10 + (part[i] - '0');
  }
  return value;
}

std::string Digits(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

}  // namespace

bool IsLeapYear(int year) {
  if (year % 4 != 0) return false;
  // This rule and kDaysIn4000Years belong together: the year 4000 has no 29 February, and the day
  // count leaves it out.
  if (year % 4000 == 0) return false;
  if (year % 100 == 0) return year % 400 == 0;
  return true;
}

bool ValidDate(int month, int day, int year) {
  if (day <= 0 || month <= 0 || month > 12 || year < 0 || year > 65535) return false;
  // January and February of year 0 would belong to March-based year -1, before the count begins.
  if (year == 0 && month <= 2) return false;
  int length = kMonthLength[month - 1];
  if (month == 2 && IsLeapYear(year)) length = 29;
  return day <= length;
}

int32_t DayNumber(int month, int day, int year) {
  int64_t m, y;
  if (month >= 3) {
    m = month - 3;
    y = year;
  } else {
    m = month + 9;
    y = year - 1;
  }
  // (153 * m + 2) / 5 is the number of days before month m, counted from March: 0, 31, 61, 92. For
  // 1 January 2000, m is 10 and y is 1999, so the sum is 1 + 306 + 36159 + 693960 + 0 + 1721119 =
  // 2451545.
  int64_t n = day + (153 * m + 2) / 5 + ((y % 4000) % 100) * kDaysIn4Years / 4 +
              ((y % 4000) / 100) * kDaysIn400Years / 4 + (y / 4000) * kDaysIn4000Years +
              kDayBeforeYearZeroMarch;
  if (n < kFirstDayNumber || n > kLastDayNumber) return kNoDate;
  return static_cast<int32_t>(n);
}

CalendarDate DateFromDayNumber(int32_t n) {
  if (n < kFirstDayNumber || n > kLastDayNumber) return {};
  int64_t d = n - kDayBeforeYearZeroMarch;
  int64_t year = ((d - 1) / kDaysIn4000Years) * 4000;
  // Days count from 1, so one is taken off around the division to keep the last day of a 4000-year
  // block in that block.
  d = (d - 1) % kDaysIn4000Years + 1;
  d = 4 * d - 1;
  int64_t t = ((d % kDaysIn400Years) / 4) * 4 + 3;
  year += (d / kDaysIn400Years) * 100 + t / kDaysIn4Years;
  // Day 2451545 arrives here with year 1999 and t 145863, so e is 307 * 5 - 3 = 1532. That gives
  // month 10 and day 1, which the step below turns into January 2000.
  int64_t e = ((t % kDaysIn4Years) + 4) / 4 * 5 - 3;
  int64_t month = e / 153;
  int64_t day = (e % 153 + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return CalendarDate{static_cast<int>(month), static_cast<int>(day), static_cast<int>(year)};
}

std::string DayNumberToDbf(int32_t n) {
  CalendarDate date = DateFromDayNumber(n);
  // A later year would need a fifth digit, which the eight-character form cannot hold.
  if (date.month == 0 || date.year > 9999) return std::string(kNoDateStored);
  return Digits(date.year, 4) + Digits(date.month, 2) + Digits(date.day, 2);
}

std::string DayNumberToText(int32_t n, bool show_century) {
  CalendarDate date = DateFromDayNumber(n);
  if (date.month == 0) return std::string(show_century ? kNoDateDisplayCentury : kNoDateDisplay);
  std::string year = show_century ? Digits(date.year % 10000, 4) : Digits(date.year % 100, 2);
  return Digits(date.month, 2) + "/" + Digits(date.day, 2) + "/" + year;
}

int32_t TextToDayNumber(std::string_view text) {
  text = text.substr(0, 10);
  std::optional<int> month, day, year;
  // A digit in the third place means YYYYMMDD. The stored text "2000023 " is no date, since
  // ReadPart refuses the blank after the 3.
  if (text.size() >= 3 && IsDigit(text[2])) {
    if (text.size() < 8) return kNoDate;
    year = ReadPart(text.substr(0, 4));
    month = ReadPart(text.substr(4, 2));
    day = ReadPart(text.substr(6, 2));
  } else {
    // This also keeps the substr at 6 within the text.
    if (text.size() < 8) return kNoDate;
    month = ReadPart(text.substr(0, 2));
    day = ReadPart(text.substr(3, 2));
    std::string_view year_text = text.substr(6, 4);
    if (year_text.size() == 2) {
      std::optional<int> short_year = ReadPart(year_text);
      if (short_year) year = 1900 + *short_year;
    } else {
      year = ReadPart(year_text);
    }
  }
  if (!month || !day || !year || !ValidDate(*month, *day, *year)) return kNoDate;
  return DayNumber(*month, *day, *year);
}

std::string EnteredDateToDbf(std::string_view typed, std::string_view old_stored) {
  bool blank = true;
  for (char c : typed)
    if (c != ' ' && c != '/') blank = false;
  if (blank) return std::string(kNoDateStored);
  int32_t old_day = TextToDayNumber(old_stored);
  // An entry equal to the old date as displayed keeps the stored characters, so "1990 1 5" is not
  // rewritten as "19900105".
  if (old_day != kNoDate &&
      (typed == DayNumberToText(old_day, false) || typed == DayNumberToText(old_day, true)))
    return std::string(old_stored.substr(0, 8));
  std::string text(typed.substr(0, 10));
  // A two-digit year: MM/DD/YY with nothing after the year.
  size_t end = text.find_last_not_of(' ');
  std::string trimmed = end == std::string::npos ? "" : text.substr(0, end + 1);
  if (trimmed.size() == 8 && !IsDigit(trimmed[2])) {
    int century = 19;
    // A two-digit year stays in the century of the old date: 03/04/05 over a date in 2000 means
    // 2005, but 1905 when there was none. TextToDayNumber would take 1900 in both cases.
    if (old_day != kNoDate) century = DateFromDayNumber(old_day).year / 100;
    std::optional<int> short_year = ReadPart(trimmed.substr(6, 2));
    std::optional<int> month = ReadPart(trimmed.substr(0, 2));
    std::optional<int> day = ReadPart(trimmed.substr(3, 2));
    if (!short_year || !month || !day) return "";
    int year = century * 100 + *short_year;
    if (!ValidDate(*month, *day, year)) return "";
    return DayNumberToDbf(DayNumber(*month, *day, year));
  }
  int32_t n = TextToDayNumber(trimmed);
  // An empty result means the entry is not a date, while a blank entry has already returned
  // kNoDateStored.
  if (n == kNoDate) return "";
  return DayNumberToDbf(n);
}

}  // namespace table
