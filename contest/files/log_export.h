// The whole log of a game outside the game: the .LOG side file kept beside
// each save file, and the Cabrillo 3.0 and ADIF 3 exports built from it.
//
// The save file holds only the 13 lines of the LOG ENTRIES window, so SAVE
// also writes every logged contact to a side file of the same name with the
// extension .LOG; the 3079-line save format stays as it is. The exports take
// the side file when it fits the save file, and otherwise rebuild what the
// window lines hold. All functions here are pure (no I/O); a failure is
// false with a one-line reason.
//
// The side file, lines ended by CR LF, items as in the save file:
//
//   LINE  ITEMS                DESCRIPTION
//   1     string, number       "BRAVIK LOG", format version 1
//   2     2 strings            the operator's call and check (" 68")
//   3...  6 numbers, 3 strings day, hour, minute, band code, serial sent,
//         1 number             serial received, precedence, call, check,
//         [1 string]           section index; one line per contact, oldest
//                              first; in copy mode one string more: the
//                              exchange as the station sent it
#ifndef CONTEST_FILES_LOG_EXPORT_H_
#define CONTEST_FILES_LOG_EXPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contest/files/save_file.h"
#include "contest/model/log_entry.h"
#include "platform/status.h"

namespace bravik {

// The operator's own section abbreviation for the exports (M.DC today).
constexpr std::string_view kExportLocation = "MDC";

// The year of the contest clock in the exports unless another is asked for;
// the log window's dates read "68/11/".
constexpr int kDefaultExportYear = 1968;

// Everything the side file holds.
struct SideLog {
  std::string myCall;
  std::string myCheck;  // text form, " 68"
  std::vector<LoggedContact> contacts;

  bool operator==(const SideLog&) const = default;
};

// The name of the side file of a save file: the extension replaced by .LOG
// ("DADU.DAT" gives "DADU.LOG", "GAME" gives "GAME.LOG"). A save file that
// itself ends in .LOG gets ".LOG" appended, so the two never collide.
std::string sideLogName(std::string_view save_name);

// The bytes of the side file. REQUIRES: no text holds a double quote.
std::string encodeSideLog(const SideLog& log);

// Reads a whole side file; Corruption naming the fault on any (then *out is
// unchanged).
platform::Status decodeSideLog(std::string_view file, SideLog* out);

// The contacts of `log` up to the save's last one (serial nextQso - 1) when
// they fit the save: the serials sent run up to that one, and the last
// contacts' window lines equal the save's non-empty window lines. A side
// file made after a restore without one may begin with a later serial than
// 1; then fewer than nextQso - 1 contacts are given. Returns false (and
// leaves *contacts alone) when they do not fit.
[[nodiscard]] bool sideLogFitsSave(const SideLog& log, const SaveData& save,
                                   std::vector<LoggedContact>* contacts);

// The contacts the save's window lines record (at most 13, oldest first),
// with the serials sent counted back from nextQso - 1. Lines that cannot be
// read as a log entry are skipped.
std::vector<LoggedContact> contactsFromWindow(const SaveData& save);

// The old section abbreviation of index 0-74 (as the window shows it) and
// its Cabrillo abbreviation of today (M.DC is MDC, E.PA EPA, NY-LI NLI, ...;
// names without a modern form stay as they are). "" for another index.
std::string_view sectionAbbreviation(int32_t section);
std::string_view cabrilloSection(int32_t section);
// The index of an old abbreviation, or -1.
int32_t sectionIndexOf(std::string_view name);

// What an export shows besides the contacts.
struct ExportHeader {
  std::string myCall;
  std::string myCheck;  // text form, " 68"
  int64_t claimedScore = 0;
  int year = kDefaultExportYear;
};

// A Cabrillo 3.0 log for the ARRL Sweepstakes (CW), lines ended by CR LF,
// QSO lines in the fixed columns of the Sweepstakes template.
std::string writeCabrillo(const ExportHeader& header, const std::vector<LoggedContact>& contacts);

// An ADIF 3 file, one record per contact.
std::string writeAdif(const ExportHeader& header, const std::vector<LoggedContact>& contacts);

// Implementation details, exposed for tests.

// The QSO date of a contest day: November `day` of `year`, carried into the
// months after when the day passes the month's end. "YYYY-MM-DD".
std::string contestDate(int year, int32_t day);
// A plausible CW frequency in kHz for a band code (100-500).
int32_t cwFrequency(int32_t band);

}  // namespace bravik

#endif  // CONTEST_FILES_LOG_EXPORT_H_
