/*
 * Reads comma- or line-separated items one at a time from a text, moving pos_ forward through
 * bytes_. nextString and nextWholeNumber both build on next, which first calls atEnd to skip
 * blanks and line ends.
 */
#include "contest/files/item_reader.h"

namespace bravik {
namespace {

constexpr char kEndOfFile = '\x1A';

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

ItemReader::ItemReader(std::string_view bytes) : bytes_(bytes) {
  // The text is cut at the first 1Ah, so nothing behind it is ever read as an item.
  size_t end = bytes_.find(kEndOfFile);
  if (end != std::string_view::npos) bytes_ = bytes_.substr(0, end);
}

bool ItemReader::atEnd() {
  // Skip blanks and line ends before the next item.
  while (pos_ < bytes_.size() &&
         (bytes_[pos_] == ' ' || bytes_[pos_] == '\t' || isLineEnd(bytes_[pos_])))
    ++pos_;
  return pos_ >= bytes_.size();
}

std::optional<Item> ItemReader::next() {
  // nullopt stands for the end as well as for a bad item. A caller that must tell them apart asks
  // atEnd first, as parseConfiguration does.
  if (atEnd()) return std::nullopt;
  Item item;
  if (bytes_[pos_] == '"') {
    size_t close = bytes_.find('"', pos_ + 1);
    if (close == std::string_view::npos) return std::nullopt;
    item.text = std::string(bytes_.substr(pos_ + 1, close - pos_ - 1));
    item.quoted = true;
    pos_ = close + 1;
    // Whatever stands between the closing quote and the separator is ignored.
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    size_t end = pos_;
    while (end > start && (bytes_[end - 1] == ' ' || bytes_[end - 1] == '\t')) --end;
    item.text = std::string(bytes_.substr(start, end - start));
  }
  // Takes one comma only, so "5,,7" has an empty item in the middle. After "5," at the end of a
  // line, the next item comes from the following line.
  if (pos_ < bytes_.size() && bytes_[pos_] == ',') ++pos_;
  if (item.text.size() > kMaxItemLength) return std::nullopt;
  return item;
}

std::optional<std::string> ItemReader::nextString() {
  std::optional<Item> item = next();
  if (!item) return std::nullopt;
  return std::move(item->text);
}

std::optional<long> ItemReader::nextWholeNumber(long min, long max) {
  std::optional<Item> item = next();
  // A quoted "5" is text here, not a number.
  if (!item || item->quoted || item->text.empty()) return std::nullopt;
  const std::string& t = item->text;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  // Refuses a sign without digits.
  if (i >= t.size()) return std::nullopt;
  long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    if (value > 1000000000L) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace bravik
