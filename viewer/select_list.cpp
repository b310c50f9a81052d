#include "viewer/select_list.h"

#include <algorithm>

#include "platform/cp437.h"

namespace viewer {

std::string SelectKey(std::string_view criterion, std::string_view first_value) {
  if (criterion.size() > first_value.size()) criterion = criterion.substr(0, first_value.size());
  return platform::AsciiUpper(criterion);
}

bool SelectMatches(std::string_view value, std::string_view key) {
  return platform::AsciiUpper(value.substr(0, key.size())) == key;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void SortEntries(std::vector<SelectEntry>& entries) {
  // Stable, so equal display texts keep the physical order of their records.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SelectEntry& a, const SelectEntry& b) {
                     return CompareText(a.text, b.text) < 0;
                   });
}

std::string AppendEntryText(size_t width) {
  std::string text(width, ' ');
  long position = (static_cast<long>(width) - static_cast<long>(kAppendLabel.size())) / 2;
  if (position < 0) position = 0;
  text.insert(static_cast<size_t>(position), kAppendLabel);
  text.resize(width);
  return text;
}

std::string FitDisplay(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace viewer
