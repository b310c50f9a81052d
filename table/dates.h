// Day numbers and the date texts of dBase tables.
//
// A day number is the Julian day number of a date (2415021 is 1 January
// 1900), -1 for no valid date. The calendar is the Gregorian one with one
// more rule: years divisible by 4000 are not leap years. Stored index keys
// rely on this rule, so it is kept although no other calendar has it. Valid
// day numbers run from kFirstDayNumber (1 March of year 0) to
// kLastDayNumber (31 December 65535).
//
// Date texts: storage form YYYYMMDD (8 blanks: no date), display form
// MM/DD/YY or, with the century shown, MM/DD/YYYY. Nothing here reports
// failures; invalid input gives -1 or the no-date text.
#ifndef TABLE_DATES_H_
#define TABLE_DATES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace table {

constexpr int32_t kNoDate = -1;
constexpr int32_t kFirstDayNumber = 1721120;
constexpr int32_t kLastDayNumber = 25657575;
constexpr std::string_view kNoDateDisplay = "  /  /  ";
constexpr std::string_view kNoDateDisplayCentury = "  /  /    ";
constexpr std::string_view kNoDateStored = "        ";

struct CalendarDate {
  int month = 0;  // 1-12; 0 for no date
  int day = 0;    // 1-31
  int year = 0;   // 0-65535
  bool operator==(const CalendarDate&) const = default;
};

// Divisible by 4, and not by 100 unless by 400, and not by 4000.
bool IsLeapYear(int year);
// False for day 0, month 0 or above 12, January and February of year 0, or
// a day past the month's length.
bool ValidDate(int month, int day, int year);
// The day number of a date, or -1 when it lies outside the valid range.
// Call ValidDate first for a date typed by a user.
int32_t DayNumber(int month, int day, int year);
// The date of a day number; {0, 0, 0} outside the valid range.
CalendarDate DateFromDayNumber(int32_t n);
// YYYYMMDD; 8 blanks for a negative number or a year above 9999.
std::string DayNumberToDbf(int32_t n);
// MM/DD/YY (MM/DD/YYYY with `show_century`); the no-date text for a
// negative number.
std::string DayNumberToText(int32_t n, bool show_century = false);
// Reads the first 10 characters of `text` as YYYYMMDD when its third
// character is a digit, else as MM/DD/YY[YY], where a year of exactly two
// characters is taken as 19YY. Each part must be digits with blanks only in
// front; a text too short for its form, a part that is no number, or an
// invalid date gives -1.
int32_t TextToDayNumber(std::string_view text);

// What a date field stores after the user typed `typed` (display form) into
// a field that held `old_stored` (storage form). An unchanged text keeps
// the stored value; a two-digit year takes the century of the old date (19
// when it had none); a four-digit year is taken as typed. The no-date text
// (all blanks apart from the slashes) stores 8 blanks. An invalid date
// gives nullopt-like empty text: "".
std::string EnteredDateToDbf(std::string_view typed, std::string_view old_stored);

}  // namespace table

#endif  // TABLE_DATES_H_
