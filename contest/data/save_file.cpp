/*
 * Turns a game into the text of a save file and back. EncodeSaveFile writes the fields in a fixed
 * order without range checks; DecodeSaveFile splits the text into lines, each line into items,
 * converts these into a SaveData of its own and passes that through CheckSaveData before the
 * caller's game is replaced. Both directions must agree on the order of the clock numbers and on
 * the reversed order of the log lines, so a change on one side needs its counterpart on the other.
 */
#include "contest/data/save_file.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

namespace contest {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kFirstSectionLine = 2;
constexpr int kFirstStationLine = kFirstSectionLine + kSaveSections;  // 77
constexpr int kClockLine = kFirstStationLine + kSaveStations;         // 3078
constexpr int kLogLine = kClockLine + 1;                              // 3079
constexpr int kClockNumbers = 8;
constexpr int kLogStrings = 1 + kSaveLogLines;
// More digits than this cannot be a value of a game and could overflow.
constexpr size_t kMaxDigits = 9;

struct BandEntry {
  int32_t code;
  std::string_view name;
};
// The codes run from 100 to 500, the same hundreds CheckSaveData allows in a station code; a sixth
// band would also need the limit of 5 there raised.
constexpr BandEntry kBands[] = {
    {100, "10"}, {200, "15"}, {300, "20"}, {400, "40"}, {500, "80"},
};

// An item of a line: its text and whether it was quoted.
struct Item {
  std::string text;
  bool quoted = false;
};

void PutNumber(std::string* out, int32_t value) { *out += std::to_string(value); }

// There is no escape for a quote inside a string: the reader would take it as the closing one, so
// the text must hold none.
void PutString(std::string* out, std::string_view text) {
  assert(text.find('"') == std::string_view::npos);
  *out += '"';
  *out += text;
  *out += '"';
}

// Splits one line into items by the rules of the configuration reader:
// blanks before an item are skipped; a quoted item runs to its closing
// quote (blanks after it are skipped, then a comma or the end must follow);
// an unquoted item runs to the next comma, trailing blanks dropped.
bool SplitItems(std::string_view line, std::vector<Item>* items, std::string* error) {
  // Success leaves at least one item: an empty line gives one empty item, and "2," gives "2" and
  // an empty one.
  items->clear();
  size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    Item item;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        *error = "string without closing quote";
        return false;
      }
      item.text = std::string(line.substr(i + 1, close - i - 1));
      // Kept so that ParseNumber can refuse a number in quotes.
      item.quoted = true;
      i = close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] != ',') {
        *error = "text after a closing quote";
        return false;
      }
    } else {
      size_t comma = line.find(',', i);
      size_t end = comma == std::string_view::npos ? line.size() : comma;
      size_t last = end;
      while (last > i && line[last - 1] == ' ') --last;
      item.text = std::string(line.substr(i, last - i));
      i = end;
    }
    items->push_back(std::move(item));
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

// A whole number in plain decimal ("-" allowed), nothing else.
std::optional<int32_t> ParseNumber(const Item& item) {
  if (item.quoted) return std::nullopt;
  std::string_view t = item.text;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  // Refuses a lone "-" as well as empty text. Nine digits reach at most 999999999, below the
  // int32_t limit of 2147483647, so the final cast loses nothing.
  if (t.empty() || t.size() > kMaxDigits) return std::nullopt;
  int64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// A log string: empty, or 44 printable characters (CP437 text, no control
// codes, no double quote, which the reader cannot hold anyway).
bool IsLogString(std::string_view text) {
  if (text.empty()) return true;
  if (text.size() != static_cast<size_t>(kSaveEntryWidth)) return false;
  for (char c : text) {
    // A char may be signed; without the cast, CP437 bytes from 128 up could turn negative and fail
    // the test against 32.
    auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127 || b == '"') return false;
  }
  return true;
}

std::string LineError(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// Splits the file into lines (CR LF or LF); a final end-of-file byte 1Ah
// and a missing line end after the last line are accepted.
std::vector<std::string_view> SplitLines(std::string_view file) {
  // Has to come before the split, or this byte after the last line end would count as one more
  // line.
  if (!file.empty() && file.back() == '\x1a') file.remove_suffix(1);
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A line end at the very end leaves start at file.size(), so no empty extra line is added. The
  // views point into the file's text, which must outlive them.
  while (start < file.size()) {
    size_t lf = file.find('\n', start);
    size_t end = lf == std::string_view::npos ? file.size() : lf;
    std::string_view line = file.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

}  // namespace

std::string EncodeSaveFile(const SaveData& data) {
  std::string out;
  out.reserve(16 * 1024);
  PutNumber(&out, data.dup_count);
  out += ',';
  PutNumber(&out, data.lid_count);
  out += kLineEnd;
  for (int32_t flag : data.section_worked) {
    PutNumber(&out, flag);
    out += kLineEnd;
  }
  for (int32_t code : data.station_code) {
    PutNumber(&out, code);
    out += kLineEnd;
  }
  // DecodeSaveFile lists its targets in this same order; the two lists must change together.
  const int32_t clock[kClockNumbers] = {data.gmt_day,    data.elapsed_hours, data.elapsed_minutes,
                                        data.gmt_hour,   data.gmt_minute,    data.next_qso,
                                        data.his_serial, data.current_band};
  for (int32_t value : clock) {
    PutNumber(&out, value);
    out += ',';
  }
  PutString(&out, data.band_name);
  out += kLineEnd;
  PutString(&out, data.last_entry);
  // The log goes out from the last slot to the first: log_lines[12] follows last_entry and
  // log_lines[0] ends the line.
  for (int k = kSaveLogLines - 1; k >= 0; --k) {
    out += ',';
    PutString(&out, data.log_lines[k]);
  }
  out += kLineEnd;
  return out;
}

// Stops at the first value that breaks a rule and describes it in *error, which stays untouched
// when the data passes.
bool CheckSaveData(const SaveData& d, std::string* error) {
  struct Range {
    std::string_view name;
    int32_t value, low, high;
  };
  constexpr int32_t kAny = INT32_MAX;
  const Range ranges[] = {
      {"dupCount", d.dup_count, 0, kAny},
      {"lidCount", d.lid_count, 0, kAny},
      {"gmtDay", d.gmt_day, 19, 99},
      {"elapsedHours", d.elapsed_hours, 0, kAny},
      {"elapsedMinutes", d.elapsed_minutes, 0, 59},
      {"gmtHour", d.gmt_hour, 0, 23},
      {"gmtMinute", d.gmt_minute, 0, 59},
      {"nextQso", d.next_qso, 1, kSaveMaxNextQso},
      {"hisSerial", d.his_serial, 1, kAny},
  };
  for (const Range& r : ranges) {
    if (r.value < r.low || r.value > r.high) {
      *error = std::string(r.name) + " out of range";
      return false;
    }
  }
  for (int k = 0; k < kSaveSections; ++k) {
    if (d.section_worked[k] != 0 && d.section_worked[k] != 1) {
      *error = "sectionWorked of section " + std::to_string(k) + " is not 0 or 1";
      return false;
    }
  }
  for (int i = 0; i < kSaveStations; ++i) {
    int32_t c = d.station_code[i];
    // The last two digits are the section, 0 to 74, and the hundreds go from 0 to 5: 574 passes,
    // 175 fails on its 75 and 612 on its 6.
    if (c < 0 || c % 100 > 74 || c / 100 > 5) {
      *error = "stationCode of station " + std::to_string(i) + " out of range";
      return false;
    }
  }
  bool band_ok = false;
  for (const BandEntry& band : kBands) {
    // A code absent from the table leaves band_ok false; 500 with "40" finds its entry but fails
    // on the name.
    if (band.code == d.current_band) band_ok = band.name == d.band_name;
  }
  if (!band_ok) {
    *error = "currentBand and bandName do not name a band";
    return false;
  }
  if (!IsLogString(d.last_entry)) {
    *error = "last log entry is not 44 printable characters";
    return false;
  }
  for (const std::string& line : d.log_lines) {
    if (!IsLogString(line)) {
      *error = "log line is not 44 printable characters";
      return false;
    }
  }
  return true;
}

bool DecodeSaveFile(std::string_view file, SaveData* out, std::string* error) {
  std::vector<std::string_view> lines = SplitLines(file);
  // read_line indexes the lines without a bounds check, so the count has to be right before its
  // first call.
  if (lines.size() != static_cast<size_t>(kSaveLineCount)) {
    *error = "the file has " + std::to_string(lines.size()) + " lines, not " +
             std::to_string(kSaveLineCount);
    return false;
  }
  // Filled here instead of in *out, so that a failure halfway leaves the caller's game as it was.
  SaveData d;
  std::vector<Item> items;
  std::string detail;
  // Reads line `n` (1-based) as exactly `count` items.
  auto read_line = [&](int n, size_t count) {
    if (!SplitItems(lines[n - 1], &items, &detail)) {
      *error = LineError(n, detail);
      return false;
    }
    if (items.size() != count) {
      *error = LineError(n, "expected " + std::to_string(count) + " items, found " +
                                std::to_string(items.size()));
      return false;
    }
    return true;
  };
  // Converts item k of the line last taken by read_line; k must lie below the count asked for
  // there.
  auto number = [&](int n, size_t k, int32_t* value) {
    std::optional<int32_t> v = ParseNumber(items[k]);
    if (!v) {
      *error = LineError(n, "not a whole number: \"" + items[k].text.substr(0, 20) + "\"");
      return false;
    }
    *value = *v;
    return true;
  };

  if (!read_line(1, 2) || !number(1, 0, &d.dup_count) || !number(1, 1, &d.lid_count)) return false;
  for (int k = 0; k < kSaveSections; ++k) {
    int n = kFirstSectionLine + k;
    if (!read_line(n, 1) || !number(n, 0, &d.section_worked[k])) return false;
  }
  for (int i = 0; i < kSaveStations; ++i) {
    int n = kFirstStationLine + i;
    if (!read_line(n, 1) || !number(n, 0, &d.station_code[i])) return false;
  }
  if (!read_line(kClockLine, kClockNumbers + 1)) return false;
  int32_t* clock[kClockNumbers] = {&d.gmt_day,    &d.elapsed_hours, &d.elapsed_minutes,
                                   &d.gmt_hour,   &d.gmt_minute,    &d.next_qso,
                                   &d.his_serial, &d.current_band};
  for (int k = 0; k < kClockNumbers; ++k) {
    if (!number(kClockLine, k, clock[k])) return false;
  }
  d.band_name = items[kClockNumbers].text;
  if (!read_line(kLogLine, kLogStrings)) return false;
  d.last_entry = items[0].text;
  // Undoes the reversed order of the writer: items[1] goes to log_lines[12] and items[13] to
  // log_lines[0].
  for (int k = 0; k < kSaveLogLines; ++k) d.log_lines[kSaveLogLines - 1 - k] = items[1 + k].text;

  // Messages from this check carry no line number, unlike the ones above.
  if (!CheckSaveData(d, &detail)) {
    *error = detail;
    return false;
  }
  *out = std::move(d);
  return true;
}

}  // namespace contest
