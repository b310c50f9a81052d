#include "viewer/select_list.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/cp437.h"
#include "table/field_text.h"
#include "table/key_sort.h"
#include "table/sort_order.h"
#include "table/table_text.h"
#include "table/text_helpers.h"
#include "viewer/browse_grid.h"
#include "viewer/pick_list.h"

namespace viewer {
namespace {

constexpr char kDeletedMark = '*';

}  // namespace

std::string SelectKey(const table::CodePage& page, std::string_view criterion,
                      std::string_view first_value) {
  if (criterion.size() > first_value.size()) criterion = criterion.substr(0, first_value.size());
  return page.UpperText(criterion);
}

bool SelectMatches(const table::CodePage& page, std::string_view value, std::string_view key) {
  if (value.size() < key.size()) return false;
  if (page.kind() != table::CodePageKind::kSingleByte)
    return page.UpperText(value.substr(0, key.size())) == key;
  for (size_t i = 0; i < key.size(); ++i)
    if (page.UpperByte(static_cast<uint8_t>(value[i])) != static_cast<uint8_t>(key[i]))
      return false;
  return true;
}

void SortEntries(std::vector<SelectEntry>& entries) {
  if (entries.size() < 2) return;
  const size_t width = entries[0].text.size();
  const bool same_width =
      std::all_of(entries.begin(), entries.end(),
                  [width](const SelectEntry& e) { return e.text.size() == width; });
  if (width == 0 || !same_width) {
    table::SortArray(std::span<SelectEntry>(entries), table::SortOrder(true),
                     [](const SelectEntry& e) -> std::string_view { return e.text; });
    return;
  }
  // Built lists hold texts of one width: sort them as fixed-size keys in one
  // buffer, in SortArray's order, then move the entries into that order.
  std::vector<uint8_t> keys(entries.size() * width);
  for (size_t i = 0; i < entries.size(); ++i)
    std::memcpy(keys.data() + i * width, entries[i].text.data(), width);
  const std::vector<uint32_t> order = table::SortKeysLikeSortArray(keys, width);
  std::vector<SelectEntry> sorted;
  sorted.reserve(entries.size());
  for (uint32_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

std::string AppendEntryText(size_t width, size_t shown) {
  const size_t centre_in = std::min(width, shown);
  std::string text(centre_in, ' ');
  long position = (static_cast<long>(centre_in) - static_cast<long>(kAppendLabel.size())) / 2;
  if (position < 0) position = 0;
  text.insert(static_cast<size_t>(position), kAppendLabel);
  text.resize(centre_in);
  text.resize(width, ' ');
  return text;
}

std::string FitDisplay(const table::CodePage& page, std::string_view text, size_t width) {
  // Cut between characters, never inside one.
  const std::vector<size_t> starts = table::CharacterStarts(page, text);
  size_t end = 0;
  for (size_t start : starts)
    if (start <= width) end = start;
  std::string fitted(text.substr(0, end));
  fitted.resize(width, ' ');
  return fitted;
}

SelectList::SelectList(Screen& screen, table::TableFile& table, Window& window)
    : screen_(screen), table_(table), window_(window) {}

void SelectList::Reset() {
  entries_.clear();
  entries_.shrink_to_fit();
  current_entry_ = 1;
}

bool SelectList::Build(const std::string& key_field, const std::string& criterion,
                       const std::string& display_field) {
  screen_.OpenWindow(window_);
  append_chosen_ = false;
  Reset();

  // "Working", blinking, in the middle of the window while the table is read.
  const Window& w = screen_.current_window();
  uint8_t normal = screen_.TextAttr();
  screen_.SetTextAttr(static_cast<uint8_t>(normal | platform::kBlinkBit));
  screen_.GotoXY(((w.InsideWidth() - 1) - 6) / 2 + 1, (w.InsideHeight() - 1) / 2 + 1);
  screen_.Write("Working");
  screen_.SetTextAttr(normal);
  screen_.Refresh();

  int key = table_.FieldIndex(table::UpperCase(key_field));
  int display = table_.FieldIndex(table::UpperCase(display_field));
  // The binary types are matched and listed as the form shows them (as
  // wide as their grid column), not as their bytes.
  auto value_of = [this](int field) -> std::string {
    if (field == 0) return std::string();
    if (std::optional<std::string> typed = table::TypedScreenText(table_, field)) {
      typed->resize(static_cast<size_t>(GridColumnWidth(table_, field)), ' ');
      return *typed;
    }
    return std::string(table_.RawField(field));
  };
  // The records are visited in physical order, whatever index is attached.
  // The key length and the display width come from the first record (on
  // an empty table from the buffer, whose fields still have their widths).
  int32_t count = table_.record_count();
  if (count > 0) table_.ReadRecordAt(1);
  const table::CodePage& page = table_.code_page();
  std::string k = SelectKey(page, criterion, value_of(key));
  display_width_ = std::min(value_of(display).size(), kMaxSelectDisplay);
  for (int32_t n = 1; n <= count; ++n) {
    if (!table_.ReadRecordAt(n)) break;
    if (SelectMatches(page, value_of(key), k))
      entries_.push_back(SelectEntry{FitDisplay(page, value_of(display), display_width_), n,
                                     !table_.record().empty() && table_.record()[0] == '*'});
  }
  table_.GetRecord(table::kFirst);

  SortEntries(entries_);
  // The list shows its texts from column 2 of the window, cut at its edge.
  const size_t shown = static_cast<size_t>(std::max(window_.InsideWidth() - 1, 0));
  entries_.push_back(SelectEntry{AppendEntryText(display_width_, shown), 0});

  screen_.ClrScr();
  bool chosen = Choose();
  screen_.CloseWindow(window_);
  return chosen;
}

bool SelectList::Choose() {
  append_chosen_ = false;
  std::vector<std::string> items;
  items.reserve(entries_.size());
  for (const SelectEntry& entry : entries_)
    items.push_back(entry.deleted ? std::string(1, kDeletedMark) + entry.text : entry.text);
  // Slots as wide as the display text plus the room its record number took.
  int32_t chosen = PickList(screen_, items, static_cast<int>(display_width_) + 5, current_entry_,
                            {}, table_.code_page());
  if (chosen <= 0) return false;
  if (chosen == static_cast<int32_t>(entries_.size())) {
    append_chosen_ = true;
  } else {
    // The engine reads a record the index has no entry for by its place in
    // the file, so the screen never edits another record than the chosen one.
    table_.GetRecord(entries_[static_cast<size_t>(chosen - 1)].record);
  }
  current_entry_ = chosen;
  return true;
}

}  // namespace viewer
