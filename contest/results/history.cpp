/*
 * Turns finished games into CSV lines and back, and lays them out as a text listing. An entry goes
 * out through encodeHistoryLine and appendHistory, and comes back through readHistory, which cuts
 * the file into lines and hands them to decodeHistoryLine. formatHistory works on entries already
 * read and touches no file. Nothing is remembered between calls; what ties the two directions
 * together is the column order shared by encoder, decoder and kHistoryHeading.
 */
#include "contest/results/history.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "contest/results/game_summary.h"
#include "platform/user_data.h"

namespace bravik {
namespace {

// The decoder demands exactly this many fields. A new column also has to change kHistoryHeading,
// encodeHistoryLine, the indexes in decodeHistoryLine and the 12 spelled out in its message.
constexpr size_t kColumns = 12;
constexpr size_t kListed = 10;

// Leaves plain text as it is and otherwise quotes the whole field, so W1"A,B" becomes "W1""A,B""".
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Splits one CSV line into fields; false on a quote left open.
bool splitCsv(std::string_view line, std::vector<std::string>* fields) {
  // Starting with one empty field gives back() something to append to from the first character. A
  // trailing comma likewise leaves an empty last field, which is how a missing rate arrives.
  fields->assign(1, "");
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields->back() += '"';
        // Steps over the second quote of the pair, which would otherwise close the field.
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields->back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields->emplace_back();
    } else {
      fields->back() += c;
    }
  }
  return !quoted;
}

// Accepts decimal digits only, so a sign, a space or an empty text is refused. *value is written
// only on success.
template <typename T>
bool parseNumber(const std::string& text, T* value) {
  if (text.empty()) return false;
  T n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const T digit = static_cast<T>(c - '0');
    // Tests for overflow before multiplying. For int32_t, 214748364 followed by 7 passes, since
    // (2147483647 - 7) / 10 is 214748364; followed by 8 the limit drops to 214748363 and the
    // number is refused.
    if (n > (std::numeric_limits<T>::max() - digit) / 10) return false;
    n = static_cast<T>(n * 10 + digit);
  }
  *value = n;
  return true;
}

// One row of the listing.
std::string listingRow(const HistoryEntry& e) {
  char mode[16];
  // The cw column reads "-", "20", "20/12" or "20/12 copy"; at speed 0 the copy flag is not shown.
  if (e.wpm == 0) {
    std::snprintf(mode, sizeof mode, "-");
  } else if (e.farnsworth != 0) {
    std::snprintf(mode, sizeof mode, "%d/%d%s", static_cast<int>(e.wpm),
                  static_cast<int>(e.farnsworth), e.copy ? " copy" : "");
  } else {
    std::snprintf(mode, sizeof mode, "%d%s", static_cast<int>(e.wpm), e.copy ? " copy" : "");
  }
  std::string rate = e.rate ? std::to_string(*e.rate) : "-";
  char row[160];
  // The precision in %-10.10s cuts a longer call, so the columns to its right stay aligned.
  std::snprintf(row, sizeof row, "  %-16s %-10.10s %-10s %5d %4d %7lld %8lld %6s %5s\n",
                e.date.c_str(), e.call.c_str(), mode, static_cast<int>(e.qsos),
                static_cast<int>(e.sections), static_cast<long long>(e.score),
                static_cast<long long>(e.verified), operatingTimeText(e.operatingMinutes).c_str(),
                rate.c_str());
  return row;
}

constexpr std::string_view kListingHeading =
    "  date             call       cw          QSOs sect   score verified   time  rate\n";

}  // namespace

std::string historyDate(platform::Clock& clock) {
  platform::Date date = clock.Today();
  int seconds = clock.SecondsSinceMidnight();
  char text[32];
  // 75900 seconds after midnight gives 75900 / 3600 = 21 and 1265 % 60 = 5, hence 21:05.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                seconds / 3600, seconds / 60 % 60);
  return text;
}

std::string encodeHistoryLine(const HistoryEntry& e) {
  std::string line = csvField(e.date) + "," + csvField(e.call) + "," + std::to_string(e.seed) +
                     "," + std::to_string(e.wpm) + "," + std::to_string(e.farnsworth) + "," +
                     (e.copy ? "1" : "0") + "," + std::to_string(e.qsos) + "," +
                     std::to_string(e.sections) + "," + std::to_string(e.score) + "," +
                     std::to_string(e.verified) + "," + operatingTimeText(e.operatingMinutes) + ",";
  // The comma before the rate is already in place, so an entry without a rate still has twelve
  // columns.
  if (e.rate) line += std::to_string(*e.rate);
  return line;
}

// Fills a local entry and moves it into *out only after every column has passed, so a failed call
// leaves *out as it was.
platform::Status decodeHistoryLine(std::string_view line, HistoryEntry* out) {
  std::vector<std::string> f;
  if (!splitCsv(line, &f)) return platform::Status::Corruption("a quote left open");
  if (f.size() != kColumns)
    return platform::Status::Corruption(std::to_string(f.size()) + " columns, not 12");
  HistoryEntry e;
  e.date = f[0];
  e.call = f[1];
  auto bad = [](std::string_view column) {
    return platform::Status::Corruption("column " + std::string(column) + " is not a number");
  };
  if (!parseNumber(f[2], &e.seed)) return bad("seed");
  if (!parseNumber(f[3], &e.wpm)) return bad("wpm");
  if (!parseNumber(f[4], &e.farnsworth)) return bad("farnsworth");
  if (f[5] != "0" && f[5] != "1") return platform::Status::Corruption("column copy is not 0 or 1");
  e.copy = f[5] == "1";
  if (!parseNumber(f[6], &e.qsos)) return bad("qsos");
  if (!parseNumber(f[7], &e.sections)) return bad("sections");
  if (!parseNumber(f[8], &e.score)) return bad("score");
  if (!parseNumber(f[9], &e.verified)) return bad("verified");
  size_t colon = f[10].find(':');
  int32_t hours = 0, minutes = 0;
  // Both sides of the colon must be numbers: 01:35 becomes 1 * 60 + 35 = 95 minutes, while 0010
  // and 00:60 are refused.
  if (colon == std::string::npos || !parseNumber(f[10].substr(0, colon), &hours) ||
      !parseNumber(f[10].substr(colon + 1), &minutes) || minutes > 59)
    return platform::Status::Corruption("column operating is not HH:MM");
  e.operatingMinutes = hours * 60 + minutes;
  if (!f[11].empty()) {
    int32_t rate = 0;
    if (!parseNumber(f[11], &rate)) return bad("rate");
    e.rate = rate;
  }
  *out = std::move(e);
  return platform::Status::Ok();
}

platform::StatusOr<std::string> historyPath() {
  platform::StatusOr<std::string> directory = platform::UserDataDirectory("bravik");
  if (!directory.ok()) return directory.status();
  return platform::JoinPath(*directory, std::string(kHistoryFileName));
}

platform::Status appendHistory(platform::FileSystem& files, const std::string& path,
                               const HistoryEntry& entry) {
  std::string directory = platform::DirectoryOf(path);
  if (!directory.empty()) {
    platform::Status made = platform::MakeDirectories(directory);
    if (!made.ok()) return made;
  }
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kAppend);
  if (!file.ok()) return platform::Status::IoError("cannot open " + path, file.status().number());
  platform::StatusOr<uint64_t> size = (*file)->Size();
  const uint64_t end = size.ok() ? *size : 0;
  std::string text;
  // The heading goes out in the same write as the first entry.
  if (end == 0) text = std::string(kHistoryHeading) + "\n";
  text += encodeHistoryLine(entry) + "\n";
  platform::Status written = (*file)->WriteAt(end, text.data(), text.size());
  // Closes even after a failed write; the write error is then the one reported, being checked
  // first.
  platform::Status closed = (*file)->Close();
  if (!written.ok()) return platform::Status::IoError("cannot write " + path, written.number());
  if (!closed.ok()) return platform::Status::IoError("cannot close " + path, closed.number());
  return platform::Status::Ok();
}

platform::StatusOr<std::vector<HistoryEntry>> readHistory(platform::FileSystem& files,
                                                          const std::string& path, int* skipped) {
  *skipped = 0;
  // Kept apart from a read error because listHistory treats a missing file as success.
  if (!files.Exists(path)) return platform::Status::NotFound("no history yet (" + path + ")");
  platform::StatusOr<std::vector<uint8_t>> bytes = platform::ReadWholeFile(files, path);
  if (!bytes.ok()) return platform::Status::IoError("cannot read " + path, bytes.status().number());
  std::string text(bytes->begin(), bytes->end());
  std::vector<HistoryEntry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end is still read.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Lets lines ending in CR LF decode; a CR left behind would make the rate column fail as a
    // number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    // Empty lines and the heading, wherever it stands, are passed over without counting as
    // skipped.
    if (line.empty() || line == kHistoryHeading) continue;
    HistoryEntry entry;
    if (decodeHistoryLine(line, &entry).ok()) {
      entries.push_back(std::move(entry));
    } else {
      ++*skipped;
    }
  }
  return entries;
}

std::string formatHistory(const std::vector<HistoryEntry>& entries) {
  if (entries.empty()) return "No games in the history yet.\n";
  // Sorts indexes instead of entries, because the second list below needs the entries in file
  // order. The stable sort keeps the earlier of two equal scores first.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return entries[a].verified > entries[b].verified; });
  const size_t listed = std::min(kListed, entries.size());
  const std::string games =
      listed == 1 ? "The best game" : "The best " + std::to_string(listed) + " games";
  std::string text = games + ", by verified score:\n" + std::string(kListingHeading);
  for (size_t k = 0; k < order.size() && k < kListed; ++k) text += listingRow(entries[order[k]]);
  text += listed == 1 ? "\nThe last game:\n"
                      : "\nThe last " + std::to_string(listed) + " games, the newest first:\n";
  text += kListingHeading;
  // Walks back from the end: with 12 entries it lists indexes 11 down to 2. A game may stand in
  // both lists.
  for (size_t k = 0; k < entries.size() && k < kListed; ++k)
    text += listingRow(entries[entries.size() - 1 - k]);
  return text;
}

}  // namespace bravik
