// One logged contact and the 44-character line of the LOG ENTRIES window
// that records it.
//
// The contest keeps every valid contact as a LoggedContact (the window only
// shows the last 13 lines); formatLogEntry builds the window line from it.
// Pure functions, no failures.
#ifndef CONTEST_MODEL_LOG_ENTRY_H_
#define CONTEST_MODEL_LOG_ENTRY_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace bravik {

// Width of a log line.
constexpr int kLogEntryWidth = 44;

struct LoggedContact {
  int32_t day = 19;        // gmtDay when logged (November)
  int32_t hour = 21;       // gmtHour
  int32_t minute = 0;      // gmtMinute
  int32_t band = 0;        // band code 100-500
  int32_t sentSerial = 1;  // the operator's serial sent in this contact
  int32_t hisSerial = 1;   // the serial the station sent
  std::string precedence;  // "A" or "B"
  std::string call;        // the station's call sign
  std::string check;       // his check in the text form of a number (" 52")
  int32_t section = 0;     // section index 0-74
  // In copy mode the fields above hold what the operator typed, and this
  // the exchange the station sent, as exchangeText gives it; empty outside
  // copy mode.
  std::string sent;

  bool operator==(const LoggedContact&) const = default;
};

// His exchange in logger order, "123 A K1ABC 58 NNJ": serial, precedence,
// call, check (without its blank) and `section_name`.
std::string exchangeText(const LoggedContact& contact, std::string_view section_name);

// True for a contact of copy mode whose typed exchange is not the one sent.
bool isBusted(const LoggedContact& contact, std::string_view section_name);

// The band name ("10" ... "80") of a band code 100-500; "" for another code.
std::string_view bandNameOfCode(int32_t band);

// The 44-character window line for `contact`, with `section_name` the
// section's abbreviation:
//
//   COLUMN  TEXT
//      1    "68/11/" and the day as two digits
//     10    hour as two digits, ":", minute as two digits
//     16    band name
//     19    his serial in four places, leading zeros, a first "0" blank
//     23    precedence
//     25    call
//     35    check
//     39    section
//
// A text never lengthens the line (what passes column 44 is dropped) and a
// later text overwrites an earlier one where they meet.
std::string formatLogEntry(const LoggedContact& contact, std::string_view section_name);

}  // namespace bravik

#endif  // CONTEST_MODEL_LOG_ENTRY_H_
