/*
 * Turns a SaveData into the text of a save file and back. Encoding appends the lines to one string
 * in file order and checks no values. Decoding first settles the line count, then reads line by
 * line into a local copy through two lambdas that share the current items and the first fault,
 * runs checkSaveData over the result and only then moves it to the caller. The order of the items
 * is written out once for each direction, so a change to one needs the same change to the other.
 */
#include "contest/files/save_file.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

#include "contest/files/item_line.h"
#include "contest/model/band_table.h"
#include "contest/model/station_code.h"

namespace bravik {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Line numbers are 1-based, as in the error messages; the vector of lines is indexed with n - 1.
// Each constant builds on the one before, so a new section or station count moves the rest along.
constexpr int kFirstSectionLine = 2;
constexpr int kFirstStationLine = kFirstSectionLine + kSaveSections;  // 77
constexpr int kClockLine = kFirstStationLine + kSaveStations;         // 3078
constexpr int kLogLine = kClockLine + 1;                              // 3079
// Counts the numbers only; the band name behind them makes a ninth item on that line.
constexpr int kClockNumbers = 8;
constexpr int kLogStrings = 1 + kSaveLogLines;

void putNumber(std::string* out, int32_t value) { *out += std::to_string(value); }

// A log string: empty, or 44 printable characters.
bool isLogString(std::string_view text) {
  return text.empty() ||
         (text.size() == static_cast<size_t>(kSaveEntryWidth) && isPrintableItemText(text));
}

std::string lineError(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

std::string encodeSaveFile(const SaveData& data) {
  std::string out;
  // Three-digit station codes take 5 bytes a line with the CR LF, about 15,000 for 3001 stations.
  // The other lines add less than 1,000 in an ordinary game, so the string need not grow.
  out.reserve(16 * 1024);
  putNumber(&out, data.dupCount);
  out += ',';
  putNumber(&out, data.lidCount);
  out += kLineEnd;
  for (int32_t flag : data.sectionWorked) {
    putNumber(&out, flag);
    out += kLineEnd;
  }
  for (int32_t code : data.stationCode) {
    putNumber(&out, code);
    out += kLineEnd;
  }
  const int32_t clock[kClockNumbers] = {data.gmtDay,    data.elapsedHours, data.elapsedMinutes,
                                        data.gmtHour,   data.gmtMinute,    data.nextQso,
                                        data.hisSerial, data.currentBand};
  // Each number gets a comma, the eighth too, because the band name follows.
  for (int32_t value : clock) {
    putNumber(&out, value);
    out += ',';
  }
  appendQuoted(&out, data.bandName);
  out += kLineEnd;
  appendQuoted(&out, data.lastEntry);
  // The window is stored oldest first but written newest first: logLines[12] comes right after
  // lastEntry and logLines[0] ends the line.
  for (int k = kSaveLogLines - 1; k >= 0; --k) {
    out += ',';
    appendQuoted(&out, data.logLines[k]);
  }
  out += kLineEnd;
  return out;
}

platform::Status checkSaveData(const SaveData& d) {
  struct Range {
    std::string_view name;
    int32_t value, low, high;
  };
  // As the upper bound this can never be exceeded, so only the lower one counts.
  constexpr int32_t kAny = INT32_MAX;
  const Range ranges[] = {
      {"dupCount", d.dupCount, 0, kAny},
      {"lidCount", d.lidCount, 0, kAny},
      {"gmtDay", d.gmtDay, 19, 99},
      {"elapsedHours", d.elapsedHours, 0, kAny},
      {"elapsedMinutes", d.elapsedMinutes, 0, 59},
      {"gmtHour", d.gmtHour, 0, 23},
      {"gmtMinute", d.gmtMinute, 0, 59},
      {"nextQso", d.nextQso, 1, kSaveMaxNextQso},
      {"hisSerial", d.hisSerial, 1, kAny},
  };
  for (const Range& r : ranges) {
    if (r.value < r.low || r.value > r.high) {
      return platform::Status::Corruption(std::string(r.name) + " out of range");
    }
  }
  for (int k = 0; k < kSaveSections; ++k) {
    if (d.sectionWorked[k] != 0 && d.sectionWorked[k] != 1) {
      return platform::Status::Corruption("sectionWorked of section " + std::to_string(k) +
                                          " is not 0 or 1");
    }
  }
  for (int i = 0; i < kSaveStations; ++i) {
    int32_t c = d.stationCode[i];
    if (!isStationCode(c)) {
      return platform::Status::Corruption("stationCode of station " + std::to_string(i) +
                                          " out of range");
    }
  }
  // Code and name must belong to the same row: 500 with "80" passes, 500 with "40" does not. The
  // null test comes first because an unknown code such as 250 has no row to compare.
  const BandRow* band = bandOfCode(d.currentBand);
  if (band == nullptr || band->name != d.bandName) {
    return platform::Status::Corruption("currentBand and bandName do not name a band");
  }
  if (!isLogString(d.lastEntry)) {
    return platform::Status::Corruption("last log entry is not 44 printable characters");
  }
  for (const std::string& line : d.logLines) {
    if (!isLogString(line)) {
      return platform::Status::Corruption("log line is not 44 printable characters");
    }
  }
  return platform::Status::Ok();
}

platform::Status decodeSaveFile(std::string_view file, SaveData* out) {
  std::vector<std::string_view> lines = splitFileLines(file);
  // An editor may leave empty lines after the last one: they hold nothing.
  while (lines.size() > static_cast<size_t>(kSaveLineCount) && lines.back().empty())
    lines.pop_back();
  // Settled before any line is read, so that lines[n - 1] stays in bounds for every n used below.
  if (lines.size() != static_cast<size_t>(kSaveLineCount)) {
    return platform::Status::Corruption("the file has " + std::to_string(lines.size()) +
                                        " lines, not " + std::to_string(kSaveLineCount));
  }
  SaveData d;
  // Holds the items of the line last read. number() works on them, so read_line for the same n
  // must succeed first.
  std::vector<LineItem> items;
  // The first fault the readers below met.
  platform::Status fault;
  // Reads line `n` (1-based) as exactly `count` items.
  auto read_line = [&](int n, size_t count) {
    if (platform::Status split = splitLineItems(lines[n - 1], &items); !split.ok()) {
      fault = platform::Status::Corruption(lineError(n, split.message()));
      return false;
    }
    if (items.size() != count) {
      fault = platform::Status::Corruption(lineError(
          n,
          "expected " + std::to_string(count) + " items, found " + std::to_string(items.size())));
      return false;
    }
    return true;
  };
  auto number = [&](int n, size_t k, int32_t* value) {
    std::optional<int32_t> v = parseWholeNumber(items[k]);
    if (!v) {
      // At most 20 characters of the item are quoted, which keeps the reason short.
      fault = platform::Status::Corruption(
          lineError(n, "not a whole number: \"" + items[k].text.substr(0, 20) + "\""));
      return false;
    }
    *value = *v;
    return true;
  };

  // The || stops at the first failure, so number() does not index items that a refused line lacks,
  // and fault keeps the first reason.
  if (!read_line(1, 2) || !number(1, 0, &d.dupCount) || !number(1, 1, &d.lidCount)) return fault;
  for (int k = 0; k < kSaveSections; ++k) {
    int n = kFirstSectionLine + k;
    if (!read_line(n, 1) || !number(n, 0, &d.sectionWorked[k])) return fault;
  }
  for (int i = 0; i < kSaveStations; ++i) {
    int n = kFirstStationLine + i;
    if (!read_line(n, 1) || !number(n, 0, &d.stationCode[i])) return fault;
  }
  if (!read_line(kClockLine, kClockNumbers + 1)) return fault;
  int32_t* clock[kClockNumbers] = {&d.gmtDay,    &d.elapsedHours, &d.elapsedMinutes,
                                   &d.gmtHour,   &d.gmtMinute,    &d.nextQso,
                                   &d.hisSerial, &d.currentBand};
  for (int k = 0; k < kClockNumbers; ++k) {
    if (!number(kClockLine, k, clock[k])) return fault;
  }
  // Taken before the next read_line reuses items. checkSaveData later matches the name to
  // currentBand.
  d.bandName = items[kClockNumbers].text;
  if (!read_line(kLogLine, kLogStrings)) return fault;
  d.lastEntry = items[0].text;
  // Undoes the reversal made when writing: items[1], the newest, goes to logLines[12] and
  // items[13], the oldest, to logLines[0].
  for (int k = 0; k < kSaveLogLines; ++k) d.logLines[kSaveLogLines - 1 - k] = items[1 + k].text;

  if (platform::Status ranges = checkSaveData(d); !ranges.ok()) return ranges;
  *out = std::move(d);
  return platform::Status::Ok();
}

}  // namespace bravik
