// The select list: the records whose key field begins with a criterion,
// sorted by their display text, followed by the append entry.
//
// This header holds the list's entries and the pure rules that build them
// (matching, sorting, the append entry's text); the list on the screen and
// its link to the table are declared below them.
#ifndef VIEWER_SELECT_LIST_H_
#define VIEWER_SELECT_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

constexpr std::string_view kAppendLabel = "- APPEND -";
constexpr size_t kMaxSelectCriterion = 8;   // characters of the typed criterion used
constexpr size_t kMaxSelectDisplay = 127;   // characters of a display text kept

struct SelectEntry {
  std::string text;     // display text, exactly the list's display width
  int32_t record = 0;   // record number; unused for the append entry
};

// The text compared with each record's key: `criterion` cut to the length of
// the first record's key value `first_value`, upper-cased.
std::string SelectKey(std::string_view criterion, std::string_view first_value);

// True when `value`, cut to the length of `key` and upper-cased, equals `key`.
bool SelectMatches(std::string_view value, std::string_view key);

// Byte order of unsigned bytes; a prefix sorts before the longer text.
int CompareText(std::string_view a, std::string_view b);

// Sorts entries ascending by their display text.
void SortEntries(std::vector<SelectEntry>& entries);

// The append entry's text for a list `width` characters wide: blanks with
// "- APPEND -" centred, cut back to `width`.
std::string AppendEntryText(size_t width);

// Fits a display text to the list's width: cut when longer, blanks when shorter.
std::string FitDisplay(std::string_view text, size_t width);

}  // namespace viewer

#endif  // VIEWER_SELECT_LIST_H_
