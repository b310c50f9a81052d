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

#include "table/code_page.h"
#include "table/table_file.h"
#include "viewer/screen.h"

namespace viewer {

constexpr std::string_view kAppendLabel = "- APPEND -";
constexpr size_t kMaxSelectCriterion = 8;  // characters of the typed criterion used
constexpr size_t kMaxSelectDisplay = 127;  // characters of a display text kept

struct SelectEntry {
  std::string text;      // display text, exactly the list's display width
  int32_t record = 0;    // record number; unused for the append entry
  bool deleted = false;  // the record is marked deleted: listed with "*" before its text
};

// The text compared with each record's key: `criterion` cut to the length of
// the first record's key value `first_value`, upper-cased as the table's
// code page `page` has its letters (texts in the table's bytes).
std::string SelectKey(const table::CodePage& page, std::string_view criterion,
                      std::string_view first_value);

// True when `value`, cut to the length of `key` and upper-cased, equals `key`.
bool SelectMatches(const table::CodePage& page, std::string_view value, std::string_view key);

// Sorts entries ascending by their display text (the table engine's
// quicksort, so equal texts come out in its fixed order).
void SortEntries(std::vector<SelectEntry>& entries);

// The append entry's text for a list `width` characters wide: blanks with
// "- APPEND -" centred, cut back to `width`. When the window shows only the
// first `shown` of those characters, the label is centred in them instead,
// so that a list of very wide texts still shows it.
std::string AppendEntryText(size_t width, size_t shown = std::string::npos);

// Fits a display text (in the table's code page `page`) to the list's width
// in bytes: cut between two characters when longer, blanks when shorter.
std::string FitDisplay(const table::CodePage& page, std::string_view text, size_t width);

// The list of matching records shown in the select list window. It is
// built once per select action and shown again after each record edited
// from it; an append resets it so that the next showing builds it anew.
// The list grows with the table: there is no limit on its entries.
class SelectList {
 public:
  // `screen`, `table` and `window` (the select list window, defined by the
  // caller) must outlive the list.
  SelectList(Screen& screen, table::TableFile& table, Window& window);
  SelectList(const SelectList&) = delete;
  SelectList& operator=(const SelectList&) = delete;

  // Drops the entries; the entry shown first becomes 1 again.
  void Reset();
  // Collects, in physical order, every record whose `key_field` value
  // begins with `criterion` (letter case ignored), sorted by their
  // `display_field` text, followed by the append entry; then lets the user
  // choose (see Choose). Opens and closes the list window itself.
  bool Build(const std::string& key_field, const std::string& criterion,
             const std::string& display_field);
  // Shows the built list in the current window and lets the user choose:
  // false for ESC; true for an entry, when the table then stands on its
  // record, or for the append entry (append_chosen()).
  bool Choose();

  bool built() const { return !entries_.empty(); }
  bool append_chosen() const { return append_chosen_; }
  const std::vector<SelectEntry>& entries() const { return entries_; }
  int32_t current_entry() const { return current_entry_; }

  // Implementation details.
 private:
  Screen& screen_;
  table::TableFile& table_;
  Window& window_;
  std::vector<SelectEntry> entries_;  // matches, then the append entry
  size_t display_width_ = 0;          // characters of every entry's text
  int32_t current_entry_ = 1;
  bool append_chosen_ = false;
};

}  // namespace viewer

#endif  // VIEWER_SELECT_LIST_H_
