// The browse grid: one record a row, the fields as columns, over the table
// in the master index's order (physical order without one).
//
// Grid layout (the grid window, inside 78 x 22): row 1 the field names,
// rows 2 to 21 one record each, row 22 the status bar (record number and
// count, the order, the deleted filter). Each row starts with the record
// number and its deletion mark ("*"); each field is as wide as its value
// or its name, a memo shown as "memo" (empty) or "MEMO" (filled). Fields
// that do not fit scroll sideways with the current column.
//
// Only what is visible is read: a page is the records listed from one of
// its rows in the table's order (TableFile::ListRecords) and read in one
// request (TableFile::ReadRecords), so a move costs a page of reads however
// large the table, and the rows are drawn from the bytes read. The current record of the table is
// always the record under the cursor, so the record form shows the same record after F2. The grid
// reports nothing itself: the engine reports through its sink.
//
// Enter edits the current cell in place with the record form's entry for
// its type (a memo in the memo editor); the record is written with F10 or
// when the cursor leaves it, after the form's save question.
//
// F3 seeks a key in the master index, F4 finds a text in the fields and
// memos (F5 the next one), F6 goes to a record number, F7 hides or shows
// the records marked deleted; what they found shows on the status bar.
#ifndef VIEWER_BROWSE_GRID_H_
#define VIEWER_BROWSE_GRID_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "table/table_file.h"
#include "viewer/app_windows.h"
#include "viewer/record_form.h"
#include "viewer/record_search.h"
#include "viewer/screen.h"

namespace viewer {

constexpr int kGridHeadingRow = 1;
constexpr int kGridFirstRow = 2;
constexpr int kGridRows = 20;
constexpr int kGridStatusRow = 22;
constexpr int kGridWidth = 78;

// What a key does in the grid.
enum class GridCommand {
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kFirstRecord,
  kLastRecord,
  kLeft,
  kRight,
  kFirstColumn,
  kLastColumn,
  kSeek,
  kFind,
  kFindNext,
  kGoTo,
  kDeletedFilter,
  kHelp,
  kToForm,
  kEdit,
  kWrite,
  kMarkDeleted,
  kLeave,
};

struct GridKey {
  platform::Key key;
  std::string_view name;  // as the help box shows it
  GridCommand command;
  std::string_view help;
};

// The grid's keys, one row each, in the order the help box lists them.
std::span<const GridKey> GridKeys();

// Where the grid was left.
enum class GridExit { kToForm, kLeave };

// How wide column `number` of `table` is shown: its value or its name,
// whichever is wider (a date as MM/DD/YY, a memo as its four letters).
int GridColumnWidth(const table::TableFile& table, int number);

// Appends the text of field `number` of the record buffer as the grid
// shows it to `line`: exactly GridColumnWidth columns.
void AppendGridCell(table::TableFile& table, int number, std::u32string& line);

// Asks `question` in the prompt box `box` with an entry of `width` bytes
// preset to `start`, text in the code page `page` (the table's for a text
// to look for in it); the answer, or nothing after ESC.
std::optional<std::string> AskInPromptBox(Screen& screen, Window& box, std::string_view question,
                                          std::string_view start, int width,
                                          const table::CodePage& page = table::CodePage());

// What the status bar says after a Seek or a Find.
std::string_view SeekMessage(SeekOutcome outcome);
std::string_view FindMessage(FindOutcome outcome);
constexpr int kSeekEntryWidth = 30;
constexpr int kFindEntryWidth = 40;

// The help box: the lines of `lines` in a framed box over the screen until
// a key is pressed; the screen and the text attribute are as they were.
void ShowKeyHelp(Screen& screen, Window& box, std::span<const std::string> lines);

class BrowseGrid {
 public:
  // `screen`, `table`, `windows` and `form` must outlive the grid; the
  // form's entries edit the cells.
  BrowseGrid(Screen& screen, table::TableFile& table, AppWindows& windows, RecordForm& form);

  // Shows the grid with the table's current record (else the first) under
  // the cursor and runs it until F2 or ESC.
  GridExit Run();

  // Run in its parts, for what drives the grid without a person (the
  // benchmarks): Open shows the grid, HandleKey acts on one key (the way out
  // when the key leaves the grid), Close takes the grid off the screen.
  void Open();
  std::optional<GridExit> HandleKey(platform::Key key);
  void Close();

  // Implementation details.
 private:
  // One record on show: its number and its bytes as read.
  struct Row {
    int32_t number = 0;
    std::string bytes;
  };
  // The records on show, top to bottom, and the row of the cursor in it.
  struct Page {
    std::vector<Row> rows;
    int cursor = 0;
  };

  void Perform(GridCommand command);
  // Before the cursor leaves a changed record: the form's save question,
  // then the record written (and the page drawn again in its order) or the
  // change dropped.
  void LeaveRecord();
  void EditCurrentCell();
  void WriteRecord();
  void SeekCommand();
  void FindCommand(bool ask);
  void GoToCommand();
  void ToggleDeletedFilter();
  // Shows `record` under the cursor: on its row when it is on the page,
  // else on a page of its own.
  void ShowRecord(int32_t record);
  // `record` when it is shown, else the nearest shown record after it, else
  // before it; 0 when none.
  int32_t Visible(int32_t record);
  // Record `record` read, when it is one of the table's.
  std::optional<Row> RowOf(int32_t record);
  // Up to `count` shown records after (step kNext) or before (kPrevious)
  // the record of `from`, nearest first; without `from`, from the start
  // (kFirst) or the end (kLast) of the order. The table then stands on a
  // record of the page, not necessarily the cursor's.
  std::vector<Row> RowsBeyond(const Row* from, int32_t step, int count);
  // Fills the page starting at `first`; near the end it starts earlier,
  // so that a page is full whenever the table has enough records.
  void FillFrom(Row first);
  // Fills the page with `rows` (in order, the first one first), and rows
  // before them when they are too few; empty rows: an empty page.
  void FillWith(std::vector<Row> rows);
  // Shows the first of `listed`, records in the table's order read
  // together, under the cursor: on its row when it is on the page, else on
  // the page they fill.
  void ShowListed(std::span<const int32_t> listed);
  // Fills the page ending at `last`.
  void FillUpTo(Row last);
  // The cursor's row takes the buffer's bytes (a deletion mark set on it).
  void KeepCursorRow();
  // The table stands on the cursor's record, as read for the page.
  void StandOnCursor();
  void MoveCursorTo(int row);
  void ScrollToCurrentColumn();
  void DrawAll();
  void DrawHeading();
  void DrawRecord(int row);
  void DrawStatus();
  void Recolour(int row, bool highlight);
  void ShowHelp();
  int RecordColumnWidth() const;
  int32_t CurrentRecord() const;

  Screen& screen_;
  table::TableFile& table_;
  AppWindows& windows_;
  RecordForm& form_;
  bool record_changed_ = false;  // the buffer holds an entry not yet written
  Page page_;
  std::string message_;     // shown on the status bar until the next key
  bool& hide_deleted_;      // the form's, so that F7 holds in both
  int current_column_ = 1;  // field number of the cursor's column
  int left_column_ = 1;     // field number of the first column shown
  // Kept from row to row, so that drawing a row allocates nothing.
  std::u32string line_;    // the row being drawn
  std::string row_bytes_;  // a row's record, standing in the table's buffer
};

}  // namespace viewer

#endif  // VIEWER_BROWSE_GRID_H_
