// The results history: one line for every game that ended, in
// history.csv in the user's data directory (see platform/user_data.h), and
// the listing of `bravik --history`.
//
// The file is CSV (RFC 4180: a field holding a comma, a quote or a line end
// is quoted, quotes doubled), lines ended by LF, a heading line first:
//
//   COLUMN       DESCRIPTION
//   date         local date and time the game ended, "YYYY-MM-DD HH:MM"
//   call         the operator's call
//   seed         the seed of the game's random generator
//   wpm          Morse speed, 0 without --cw
//   farnsworth   the effective speed of --farnsworth, 0 without
//   copy         1 in copy mode, else 0
//   qsos         contacts logged
//   sections     sections worked
//   score        the score as the STATUS box shows it
//   verified     the score without busted contacts (the score outside
//                copy mode)
//   operating    operating time, "HH:MM"
//   rate         QSOs an hour, empty while the operating time is 0:00
//
// Encoding and decoding are pure; appending and reading go through the
// file interface and fail with a Status.
#ifndef CONTEST_RESULTS_HISTORY_H_
#define CONTEST_RESULTS_HISTORY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/status.h"

namespace bravik {

constexpr std::string_view kHistoryFileName = "history.csv";
constexpr std::string_view kHistoryHeading =
    "date,call,seed,wpm,farnsworth,copy,qsos,sections,score,verified,operating,rate";

struct HistoryEntry {
  std::string date;  // "YYYY-MM-DD HH:MM"
  std::string call;
  uint64_t seed = 0;
  int32_t wpm = 0;
  int32_t farnsworth = 0;
  bool copy = false;
  int32_t qsos = 0;
  int32_t sections = 0;
  int64_t score = 0;
  int64_t verified = 0;
  int32_t operatingMinutes = 0;
  std::optional<int32_t> rate;

  bool operator==(const HistoryEntry&) const = default;
};

// "YYYY-MM-DD HH:MM" of the clock's local date and time.
std::string historyDate(platform::Clock& clock);

// The line of `entry`, without its line end.
std::string encodeHistoryLine(const HistoryEntry& entry);
// Reads one line (without its line end); Corruption naming the column.
platform::Status decodeHistoryLine(std::string_view line, HistoryEntry* out);

// The history file's path: history.csv in the data directory of bravik.
platform::StatusOr<std::string> historyPath();

// Appends `entry` to the file at `path`, with the heading first when the
// file is new or empty; the directory is made when missing.
platform::Status appendHistory(platform::FileSystem& files, const std::string& path,
                               const HistoryEntry& entry);

// The entries of the file at `path`, oldest first; lines that cannot be
// read are passed over and counted in *skipped. NotFound when there is no
// file.
platform::StatusOr<std::vector<HistoryEntry>> readHistory(platform::FileSystem& files,
                                                          const std::string& path, int* skipped);

// The listing of --history: the best ten games by verified score (the
// earlier first among equals), then the last ten, the newest first.
std::string formatHistory(const std::vector<HistoryEntry>& entries);

}  // namespace bravik

#endif  // CONTEST_RESULTS_HISTORY_H_
