// The record screens: the full-screen form that shows and edits one record,
// and the three screens built on it (Edit, Append, and the record chosen in
// the select list).
//
// The form is a line editor of its own: every field is edited with EditLine,
// and its SpecialKey adds F9 (mark the record deleted or live) and F10
// (finish the record) to the keys that end an entry. It works on the table
// it is given and reports nothing itself: file failures are reported by the
// table engine through its error sink.
//
// Form layout (the record form window, inside 78 x 22): rows 1 to 21 one
// field each, the name right-aligned in columns 1-10, ":" in column 11, the
// value from column 13; row 22 is the status bar. Character fields wider
// than the 66 value columns scroll sideways while they are edited.
#ifndef VIEWER_RECORD_FORM_H_
#define VIEWER_RECORD_FORM_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "table/field_types.h"
#include "table/memo_lines.h"
#include "table/table_file.h"
#include "viewer/app_windows.h"
#include "viewer/line_editor.h"
#include "viewer/screen.h"

namespace viewer {

class SelectList;

// The texts of the last Seek (screen text) and Find (table text) and the
// deleted filter (F7), shared by the record form and the browse grid so
// that F5 goes on and the filter holds in either. The form shows the filter
// only once it was chosen, keeping its status bar as it was before.
struct SearchMemory {
  std::string seek_text;
  std::string find_text;
  bool hide_deleted = false;
  bool filter_chosen = false;
};

constexpr int kFormFieldRows = 21;
constexpr int kFormStatusRow = 22;
constexpr int kFormValueColumn = 13;
constexpr int kFormValueColumns = 66;  // columns 13 to 78 of the form's inside
constexpr int kFormLabelWidth = 10;
constexpr std::string_view kMemoMark = "---memo---";

// A yes/no answer is yes when its first character is T, Y, t or y.
bool IsYesAnswer(std::string_view answer);

// Runs the memo editor on `lines`; true when the user left it keeping the
// text (Ctrl-End), false for ESC.
using MemoEditing = std::function<bool(table::MemoLines& lines)>;

class RecordForm : public LineEditor {
 public:
  // `screen`, `table`, `windows` and `select_list` must outlive the form.
  RecordForm(Screen& screen, table::TableFile& table, AppWindows& windows, SelectList& select_list,
             MemoEditing edit_memo);

  // Shows the current record and edits it until the user leaves: true when
  // left with F10, with PgUp on the first field or PgDn on the last; false
  // for ESC. Afterwards the screen's last_key() is the key that left it.
  bool Run();
  // True when a field entry of the last Run changed a value.
  bool modified() const { return modified_; }

  // Edits field `number` of the record buffer in place, at column `column`
  // and row `row` of the current window in `columns` columns, with the
  // form's entry for its type (a memo opens the memo editor at once). The
  // buffer holds the entry afterwards (nothing after ESC); true when a
  // value changed. The caller writes the record.
  bool EditCell(int number, int column, int row, int columns);

  SearchMemory& search_memory() { return search_memory_; }

  // " Record has been modified!" / " Save before exit? " in the prompt box,
  // "Y" preset; true for an answer starting with T, Y, t or y.
  bool SaveQuestion();

  // The menu's " Edit": walks through the table from the current record.
  // True when left with F2 for the browse grid, on the record shown (a
  // changed record is written when the save question says so).
  bool EditScreen();
  // The menu's " Append": new records one after the other.
  void AppendScreen();
  // One record chosen in the select list, or a new one for its append entry.
  void SelectedRecordScreen(bool append);

  // F9 while a form runs: delete or undelete; F10: finish; F2 in Edit:
  // leave for the grid. They end the entry as Enter does, leaving the
  // screen's last_key() at the key. F1 shows the form's keys and goes on.
  void SpecialKey() override;
  // A key that would change double-byte text: a beep, and the status bar
  // says why.
  void EditRefused() override;

  // Implementation details.
 private:
  enum class Flow { kRedraw, kExit };

  void DrawStatusBar();
  void DrawDeletedMark();
  void DrawPage();
  void ShowValue(int number, int row);
  Flow Navigate();
  // Edits field `number` on form row `row`; returns the text to store, or
  // nothing when the field is not edited (ESC, or a type without an entry).
  std::optional<std::string> EditField(int number, int row, bool* editable);
  // `table_text`: the text is the table's (a C field), edited in its code
  // page; otherwise ASCII (numbers, dates, logicals, typed values).
  std::string CharacterEntry(const std::string& text, int row, int width, bool table_text = false);
  std::optional<std::string> NumericEntry(int number, int row);
  std::optional<std::string> DateEntry(int number, int row);
  std::optional<std::string> LogicalEntry(int number, int row);
  std::optional<std::string> MemoEntry(int number, int row);
  // The entry of the binary types (I, B, O, Y, T, @): their value as text,
  // stored encoded; an empty entry stores zeros.
  std::optional<std::string> TypedEntry(int number, int row, table::FieldKind kind);
  // Whether field `number`'s value shows as empty (null, blank, "?", zeros).
  bool ShowsEmpty(int number);
  // The memo editor on memo field `number`: its new reference, or nothing.
  std::optional<std::string> EditMemoText(int number);
  void WriteValue(int row, const std::string& text, int width);
  void PrepareNewRecord(bool blank);
  void OpenScreen(std::string_view keys_text);
  void CloseScreen();
  // On a field without an entry: waits for a key (F9 acting at once).
  void WaitOnField(int row);
  void ShowHelp();
  // F3 Seek, F4 Find, F5 Find next, F6 Go to, F7 the deleted filter, from
  // the Edit screen: the table then stands on the record found (else as it
  // was); message_ says what was found.
  void SearchKey(platform::Key key);
  int FieldCount() const;
  // The Edit screen's move to the record before or after (`step`), passing
  // over records hidden by the deleted filter.
  void MoveOn(int32_t step);

  table::TableFile& table_;
  AppWindows& windows_;
  SelectList& select_list_;
  MemoEditing edit_memo_;
  bool form_active_ = false;
  bool grid_switch_ = false;  // F2 leaves for the grid (the Edit screen)
  SearchMemory search_memory_;
  std::string message_;  // shown on the status bar by the next Run
  bool modified_ = false;
  int top_ = 1;
  int current_ = 1;
  int rows_ = kFormFieldRows;
  // Where a value is edited: the form's value columns, or a grid cell.
  int value_column_ = kFormValueColumn;
  int value_columns_ = kFormValueColumns;
  // Null bits: whether the field being edited is nullable (its entry then
  // takes an empty value), and the text last typed into an entry.
  bool accept_empty_ = false;
  std::string last_typed_;
  bool null_entry_ = false;  // the last entry leaves its field null
  // The key that ended the last field entry, as the form steers by it
  // (AsFormKey's Enter for a full field; after a memo entry a key of its own).
  platform::Key entry_key_;
};

}  // namespace viewer

#endif  // VIEWER_RECORD_FORM_H_
