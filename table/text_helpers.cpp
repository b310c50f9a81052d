/*
 * Cuts, compares and converts byte strings without a locale. Functions that return text return a
 * copy, so no result points into its argument. TextToFixed and NameFromBytes are the two
 * directions for fixed-size areas padded with NULs.
 */
#include "table/text_helpers.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace table {

std::string UpperCase(std::string_view text) { return platform::AsciiUpper(text); }

std::string TrimLeft(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string SubText(std::string_view text, int start, int count) {
  if (start < 1) start = 1;
  // Substr throws for a position beyond the size, so a start past the end returns here; a count
  // that runs past the end is cut by substr itself.
  if (count <= 0 || static_cast<size_t>(start) > text.size()) return std::string();
  return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

std::string NameFromBytes(const uint8_t* area, size_t n) {
  size_t length = 0;
  while (length < n && area[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(area), length);
}

void TextToFixed(std::string_view text, uint8_t* area, size_t n) {
  std::memset(area, 0, n);
  // A text of n bytes or more leaves no NUL in the area, so readers need n as well.
  std::memcpy(area, text.data(), std::min(text.size(), n));
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace table
