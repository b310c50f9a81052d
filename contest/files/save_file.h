// The save file of a contest game: 3079 text lines written by SAVE and read
// back by RESTORE.
//
// This module is the codec only: encodeSaveFile turns a SaveData into the
// exact bytes of the file, decodeSaveFile checks a whole file and fills a
// SaveData from it. Neither does any I/O. Decoding is all-or-nothing: it
// reads into a copy and touches *out only when every line has been read and
// every value is in range, so a truncated or hand-edited file can never put
// a half-read game or an out-of-range value into the program. A failure is
// a Corruption status with a one-line reason.
//
// The file, lines ended by CR LF (on reading, LF alone is accepted, and so
// are empty lines after the last line and a final end-of-file byte 1Ah, as
// editors leave them; nothing else may follow); items
// within a line separated by commas, numbers in plain decimal, strings in
// double quotes:
//
//   LINE(S)       ITEMS              DESCRIPTION
//   1             2 numbers          dupCount, lidCount
//   2 - 76        1 number each      sectionWorked of sections 0-74, 0 or 1
//   77 - 3077     1 number each      stationCode of stations 0-3000
//   3078          8 numbers, string  gmtDay, elapsedHours, elapsedMinutes,
//                                    gmtHour, gmtMinute, nextQso, hisSerial,
//                                    currentBand, bandName
//   3079          14 strings         the last log entry built (44 blanks
//                                    before the first contact), then the 13
//                                    log window lines from the newest
//                                    (bottom) to the oldest (top); each 44
//                                    characters, or empty while unused
#ifndef CONTEST_FILES_SAVE_FILE_H_
#define CONTEST_FILES_SAVE_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/model/station_code.h"
#include "platform/status.h"

namespace bravik {

constexpr int kSaveSections = kSectionCount;
constexpr int kSaveStations = 3001;
constexpr int kSaveLogLines = 13;
constexpr int kSaveEntryWidth = 44;
constexpr int kSaveLineCount = 1 + kSaveSections + kSaveStations + 1 + 1;  // 3079
static_assert(kSaveLineCount == 3079);

// Highest serial a game can reach (the antenna fails at 3000 contacts).
constexpr int32_t kSaveMaxNextQso = 3000;

// Everything a save file holds, in the program's own terms.
struct SaveData {
  int32_t dupCount = 0;
  int32_t lidCount = 0;
  std::array<int32_t, kSaveSections> sectionWorked{};  // 0 needed, 1 worked
  std::array<int32_t, kSaveStations> stationCode{};    // section + band code
  int32_t gmtDay = 19;
  int32_t elapsedHours = 0;
  int32_t elapsedMinutes = 0;
  int32_t gmtHour = 21;
  int32_t gmtMinute = 0;
  int32_t nextQso = 1;
  int32_t hisSerial = 1;
  int32_t currentBand = 0;  // 100-500
  std::string bandName;     // "10", "15", "20", "40", "80"
  std::string lastEntry = std::string(kSaveEntryWidth, ' ');
  // The log window, [0] the oldest (top row) to [12] the newest (bottom row).
  std::array<std::string, kSaveLogLines> logLines{};

  bool operator==(const SaveData&) const = default;
};

// The bytes of the save file for `data`: exactly 3079 lines ended by CR LF.
// REQUIRES: every text holds no double quote.
std::string encodeSaveFile(const SaveData& data);

// Reads a whole save file. On success fills *out. On any failure returns
// Corruption naming the first fault (line number and what was wrong) and
// leaves *out exactly as it was.
platform::Status decodeSaveFile(std::string_view file, SaveData* out);

// Checks the values of a SaveData against the ranges a game can hold (the
// same checks decodeSaveFile makes). Corruption naming the field when one is
// out of range.
platform::Status checkSaveData(const SaveData& data);

}  // namespace bravik

#endif  // CONTEST_FILES_SAVE_FILE_H_
