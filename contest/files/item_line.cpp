/*
 * Splits a game file into lines and a line into items, and converts or checks single items. A
 * reader calls splitFileLines, then splitLineItems on a line, then parseWholeNumber on the items
 * that should be numbers. appendQuoted is the writing side.
 */
#include "contest/files/item_line.h"

#include <cassert>

namespace bravik {
namespace {

// More digits than this cannot be a value of a game and could overflow.
constexpr size_t kMaxDigits = 9;

}  // namespace

platform::Status splitLineItems(std::string_view line, std::vector<LineItem>* items) {
  items->clear();
  size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    LineItem item;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        // Items read before the failure remain in *items, so callers must go by the status.
        return platform::Status::Corruption("string without closing quote");
      }
      item.text = std::string(line.substr(i + 1, close - i - 1));
      item.quoted = true;
      i = close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] != ',') {
        return platform::Status::Corruption("text after a closing quote");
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
    if (i >= line.size()) return platform::Status::Ok();
    // Going round again after a comma makes a trailing one count: "5," gives "5" and an empty
    // item.
    ++i;  // the comma
  }
}

std::optional<int32_t> parseWholeNumber(const LineItem& item) {
  if (item.quoted) return std::nullopt;
  std::string_view t = item.text;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  // Nine digits reach at most 999999999, which fits int32_t with either sign.
  if (t.empty() || t.size() > kMaxDigits) return std::nullopt;
  int64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::vector<std::string_view> splitFileLines(std::string_view file) {
  // Only a 1Ah in the very last position is dropped; an earlier one stays in its line.
  if (!file.empty() && file.back() == '\x1a') file.remove_suffix(1);
  std::vector<std::string_view> lines;
  size_t start = 0;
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

bool isPrintableItemText(std::string_view text) {
  for (char c : text) {
    // Without the cast, bytes 128 to 255 would be negative where char is signed and would fail the
    // test below.
    auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127 || b == '"') return false;
  }
  return true;
}

void appendQuoted(std::string* out, std::string_view text) {
  // splitLineItems knows no escape, so an inner quote would end the item early when read back.
  assert(text.find('"') == std::string_view::npos);
  *out += '"';
  *out += text;
  *out += '"';
}

}  // namespace bravik
