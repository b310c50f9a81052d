/*
 * Shows a table as a page of records and lets the user move, search, edit and mark them. HandleKey
 * finds the key's command in kGridKeys and Perform runs it; most moves fetch rows with RowsBeyond,
 * rebuild page_.rows and redraw. The page holds copies of the records' bytes in the current order,
 * while the table has a single record buffer, where an entry not yet written lives. So before the
 * cursor leaves a record the entry is settled and the row's copy refreshed, and after rows are
 * fetched the table is put back on the cursor's record. Open comes before the first key and Close
 * after the last, as in Run.
 */
#include "viewer/browse_grid.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <span>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "table/dates.h"
#include "table/field_text.h"
#include "table/table_index.h"
#include "table/table_text.h"
#include "table/text_helpers.h"
#include "viewer/line_editor.h"
#include "viewer/record_search.h"

namespace viewer {
namespace {

namespace scan = platform::scan;
using platform::Key;

// Both words have four characters; GridColumnWidth takes the width of a memo column from
// kEmptyMemo alone, so a longer kFilledMemo could be cut.
constexpr std::string_view kEmptyMemo = "memo";
constexpr std::string_view kFilledMemo = "MEMO";
constexpr char kDeletedMark = '*';
// The longest key name, Ctrl-Home, has nine characters, so ten leave a blank before the help text.
constexpr int kHelpNameWidth = 10;

// clang-format off
constexpr std::array<GridKey, 21> kGridKeys = {{
    {Key::Extended(scan::kUp),       "Up",        GridCommand::kUp,           "previous record"},
    {Key::Extended(scan::kDown),     "Down",      GridCommand::kDown,         "next record"},
    {Key::Extended(scan::kPgUp),     "PgUp",      GridCommand::kPageUp,       "previous page"},
    {Key::Extended(scan::kPgDn),     "PgDn",      GridCommand::kPageDown,     "next page"},
    {Key::Extended(scan::kCtrlHome), "Ctrl-Home", GridCommand::kFirstRecord,  "first record"},
    {Key::Extended(scan::kCtrlEnd),  "Ctrl-End",  GridCommand::kLastRecord,   "last record"},
    {Key::Extended(scan::kLeft),     "Left",      GridCommand::kLeft,         "previous field"},
    {Key::Extended(scan::kRight),    "Right",     GridCommand::kRight,        "next field"},
    {Key::Extended(scan::kHome),     "Home",      GridCommand::kFirstColumn,  "first field"},
    {Key::Extended(scan::kEnd),      "End",       GridCommand::kLastColumn,   "last field"},
    {Key::Char(platform::ch::kEnter), "Enter",    GridCommand::kEdit,         "edit the field"},
    {Key::Extended(scan::kF10),      "F10",       GridCommand::kWrite,        "write the record"},
    {Key::Extended(scan::kF3),       "F3",        GridCommand::kSeek,         "seek a key in the index"},
    {Key::Extended(scan::kF4),       "F4",        GridCommand::kFind,         "find a text"},
    {Key::Extended(scan::kF5),       "F5",        GridCommand::kFindNext,     "find the text again"},
    {Key::Extended(scan::kF6),       "F6",        GridCommand::kGoTo,         "go to a record number"},
    {Key::Extended(scan::kF7),       "F7",        GridCommand::kDeletedFilter, "hide / show deleted records"},
    {Key::Extended(scan::kF1),       "F1",        GridCommand::kHelp,         "this help"},
    {Key::Extended(scan::kF2),       "F2",        GridCommand::kToForm,       "the record form"},
    {Key::Extended(scan::kF9),       "F9",        GridCommand::kMarkDeleted,  "delete / undelete"},
    {Key::Char(platform::ch::kEsc),  "ESC",       GridCommand::kLeave,        "leave the grid"},
}};
// clang-format on

int DigitCount(int64_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// Cuts or pads by bytes, so it suits only texts whose bytes each take one column: Fit("abc", 5)
// gives "abc" and two blanks, Fit("abc", 2) gives "ab". A negative width counts as 0.
std::string Fit(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return text;
}
// Fit of characters (a table's text as the screen shows it), by their
// widths on the screen.
std::u32string FitChars(std::u32string_view text, int width) { return FitColumns(text, width); }

// The columns of the types the form shows as typed values (0: the field's
// own length).
int TypedColumnWidth(table::FieldKind kind) {
  // The integer's 11 columns hold the longest 32-bit value, -2147483648, with its sign.
  switch (kind) {
    case table::FieldKind::kInteger:
      return 11;
    case table::FieldKind::kDouble:
    case table::FieldKind::kCurrency:
      return 20;
    case table::FieldKind::kDateTime:
      return 19;
    case table::FieldKind::kBinaryMemo:
    case table::FieldKind::kVarBinary:
    case table::FieldKind::kNullFlags:
      return 18;  // (binary, 99 bytes)
    default:
      return 0;
  }
}

// A reference of blanks or of zeros alone means no memo: "         0" trims to "0" and gives
// false, "        12" gives true.
bool MemoFilled(std::string_view reference) {
  std::string trimmed = table::TrimLeft(table::TrimRight(reference));
  return !trimmed.empty() && trimmed.find_first_not_of('0') != std::string::npos;
}

// Cuts what `line` holds from `start` on where the next character would
// not fit into `width` columns and pads it with blanks to them, as
// FitColumns would.
void FitInPlace(std::u32string& line, size_t start, int width) {
  // This view serves only until the resize below, which leaves its length out of date; the padding
  // therefore measures the line through a new view. `width` must not be negative, as the casts to
  // size_t would make it a huge count.
  const std::u32string_view text = std::u32string_view(line).substr(start);
  // Every character one column wide, the common case: no widths to look up.
  const bool narrow = std::all_of(text.begin(), text.end(),
                                  [](char32_t c) { return c < platform::kFirstNotNarrow; });
  // In the narrow case characters and columns are the same number. Otherwise they differ: two
  // characters of two columns each in a width of 3 give fit = 1 and used = 2, and one blank fills
  // the third column.
  const size_t fit = narrow ? std::min(text.size(), static_cast<size_t>(width))
                            : platform::CharsThatFit(text, width);
  line.resize(start + fit);
  const int used = narrow ? static_cast<int>(fit)
                          : platform::TextColumns(std::u32string_view(line).substr(start));
  line.append(static_cast<size_t>(width - used), U' ');
}

// Appends `text`, the table's bytes in `page`, as a cell of `width`
// columns: cut where the next character would not fit and padded with
// blanks; `right_aligned` puts blanks before a text of fewer characters
// than `width`. Straight into the line, so that drawing a row allocates
// nothing once the line has grown to a row's size.
void AppendCellChars(std::u32string& line, const table::CodePage& page, std::string_view text,
                     int width, bool right_aligned) {
  const size_t start = line.size();
  if (page.kind() == table::CodePageKind::kSingleByte) {
    // Looks each byte up in the page's 256 characters and appends it directly; going through
    // TableToScreen would build a string for each cell.
    const std::span<const char32_t, 256> chars = page.ByteChars();
    for (char c : text) line.push_back(chars[static_cast<uint8_t>(c)]);
  } else {
    line += table::TableToScreen(page, text);
  }
  const size_t count = line.size() - start;
  // The blanks go in at `start`, not at the front of the line, because the line already holds the
  // record number and the cells to the left.
  if (right_aligned && count < static_cast<size_t>(width))
    line.insert(start, static_cast<size_t>(width) - count, U' ');
  FitInPlace(line, start, width);
}

}  // namespace

std::span<const GridKey> GridKeys() { return kGridKeys; }

// The width starts as the stored length and is replaced where the shown text has a length of its
// own: 8 for a date as MM/DD/YY, 4 for a memo word, or the typed width, which is checked last and
// so wins. The heading must fit too: a date field named BIRTHDATE gets 9 columns. EditCurrentCell,
// ScrollToCurrentColumn and both drawing methods add up these widths, so they must all take them
// from here.
int GridColumnWidth(const table::TableFile& table, int number) {
  const table::FieldInfo& field = table.Field(number);
  int value = field.length;
  if (field.type == 'D') value = 8;
  if (field.type == 'M') value = static_cast<int>(kEmptyMemo.size());
  // The values of the binary types as the form shows them.
  if (int width = TypedColumnWidth(table::KindOf(field.type, table.header().dialect)); width > 0)
    value = width;
  return std::max(value, static_cast<int>(field.name.size()));
}

// Formats the field from the table's record buffer, so the wanted record's bytes must already be
// there; DrawRecord sees to that. When a typed field gives no text, the code goes on to show its
// stored bytes by the type letter.
void AppendGridCell(table::TableFile& table, int number, std::u32string& line) {
  const table::FieldInfo& field = table.Field(number);
  const int width = GridColumnWidth(table, number);
  const table::FieldKind kind = table::KindOf(field.type, table.header().dialect);
  // The plain kinds show their stored bytes (a date as MM/DD/YY), the
  // others the form's typed value.
  if (table::HasTypedValue(table, number)) {
    if (std::optional<std::string> typed = table::TypedScreenText(table, number)) {
      // Numbers right-aligned, as N.
      const bool right = kind == table::FieldKind::kInteger || kind == table::FieldKind::kDouble ||
                         kind == table::FieldKind::kCurrency;
      AppendCellChars(line, table.code_page(), *typed, width, right);
      return;
    }
  }
  const std::string_view raw = table.RawField(number);
  // For a field of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which makes the
  // text empty. For "AB  " it gives 1, so two bytes are kept.
  const std::string_view text = raw.substr(0, raw.find_last_not_of(' ') + 1);
  switch (field.type) {
    case 'N': {
      // Leading blanks are dropped because the column may be wider than the field: " 12" in a
      // field of length 3 named AMOUNT becomes "12" with four blanks before it, so that the digits
      // end at the right edge of the six columns.
      const size_t first = text.find_first_not_of(' ');
      AppendCellChars(line, table.code_page(),
                      first == std::string_view::npos ? std::string_view() : text.substr(first),
                      width, true);
      return;
    }
    case 'D':
      // A blank date stays blank without being converted to a day number.
      AppendCellChars(line, table::CodePage(),
                      text.empty() ? "" : table::DayNumberToText(table::TextToDayNumber(text)),
                      width, false);
      return;
    case 'M': {
      // Visual FoxPro keeps the block number in four binary bytes.
      const bool filled = table.header().dialect == table::Dialect::kVisualFoxPro && raw.size() == 4
                              ? raw.find_first_not_of('\0') != std::string_view::npos
                              : MemoFilled(text);
      AppendCellChars(line, table::CodePage(), filled ? kFilledMemo : kEmptyMemo, width, false);
      return;
    }
    default:
      AppendCellChars(line, table.code_page(), text, width, false);
      return;
  }
}

std::string_view SeekMessage(SeekOutcome outcome) {
  switch (outcome) {
    case SeekOutcome::kEqual:
      return "found";
    case SeekOutcome::kNearest:
      return "not found, nearest";
    case SeekOutcome::kBadValue:
      return "not a value of the key";
    case SeekOutcome::kNoIndex:
      return "no index open";
    case SeekOutcome::kNotFound:
      // Leaves the switch for the last return, which also covers a value outside the enumerators.
      // Without a default label, a compiler that checks switches can point out an outcome added
      // later.
      break;
  }
  return "not found";
}

std::string_view FindMessage(FindOutcome outcome) {
  switch (outcome) {
    case FindOutcome::kFound:
      return "found";
    case FindOutcome::kStopped:
      return "stopped";
    case FindOutcome::kNotFound:
      break;
  }
  return "not found";
}

// Gives nothing when the entry was aborted and an empty string when an empty answer was accepted,
// so callers must tell the two apart. The box is closed on both ways out.
std::optional<std::string> AskInPromptBox(Screen& screen, Window& box, std::string_view question,
                                          std::string_view start, int width,
                                          const table::CodePage& page) {
  screen.SetTitle(box, "");
  screen.OpenWindow(box);
  screen.GotoXY(1, 1);
  screen.Write(question);
  LineEditor editor(screen);
  editor.set_code_page(page);
  // The entry starts right after the question: " Seek: " takes 7 columns, so it starts in column
  // 8. With 39 columns inside the box, room would be 39 - 8 + 1 = 32. The question's bytes are
  // counted as columns, so it should be plain ASCII.
  const int column = static_cast<int>(question.size()) + 1;
  const int room = box.InsideWidth() - column + 1;
  std::string answer =
      editor.EditLine(start, column, 1, std::clamp(width, 1, 255), width > room ? room : 0);
  const bool aborted = screen.AbortFlag();
  // The flag belongs to the screen and outlives this box; left set, it would make a later reader
  // take this abort for its own.
  screen.SetAbortFlag(false);
  screen.CloseWindow(box);
  if (aborted) return std::nullopt;
  return answer;
}

// Puts line i on row i + 1 and does not scroll, so `lines` must not be more than the rows inside
// the box. The text attribute is saved before the window opens and restored after it closes, so
// the caller draws on in the colours it had.
void ShowKeyHelp(Screen& screen, Window& box, std::span<const std::string> lines) {
  const uint8_t attr = screen.TextAttr();
  screen.OpenWindow(box);
  for (size_t i = 0; i < lines.size(); ++i) screen.PutText(2, static_cast<int>(i) + 1, lines[i]);
  screen.WaitKey();
  screen.CloseWindow(box);
  screen.SetTextAttr(attr);
}

BrowseGrid::BrowseGrid(Screen& screen, table::TableFile& table, AppWindows& windows,
                       RecordForm& form)
    : screen_(screen),
      table_(table),
      windows_(windows),
      form_(form),
      hide_deleted_(form.search_memory().hide_deleted) {}

// Settles an entry not yet written before the cursor leaves its record. On yes the record is
// written and the page rebuilt around it; on no it is read again, which drops the entry from the
// buffer. Without a change nothing happens, so it can be called before any move.
void BrowseGrid::LeaveRecord() {
  if (!record_changed_) return;
  // Cleared first, because KeepCursorRow below does nothing while the flag is set and the row
  // would keep its old bytes.
  record_changed_ = false;
  // Taken before the page is emptied: CurrentRecord reads page_.rows and would then give 0.
  const int32_t record = CurrentRecord();
  if (form_.SaveQuestion()) {
    table_.PutRecord(record);
    // A changed key may have moved the record in the index's order.
    page_.rows.clear();
    ShowRecord(record);
  } else {
    table_.GetRecord(record);
    KeepCursorRow();
    DrawRecord(page_.cursor);
  }
}

// Writes the entry without the question LeaveRecord asks. The rows are emptied so that ShowRecord
// cannot find the record on the old page and keep its old bytes and place in the order.
void BrowseGrid::WriteRecord() {
  if (!record_changed_) return;
  record_changed_ = false;
  const int32_t record = CurrentRecord();
  table_.PutRecord(record);
  page_.rows.clear();
  ShowRecord(record);
}

void BrowseGrid::EditCurrentCell() {
  const int32_t record = CurrentRecord();
  if (record < 1 || table_.FieldCount() == 0) return;
  // Computes the cell's first column as DrawRecord lays it out. With a record column of 4, a blank
  // stands in column 5 and the first field starts in 6 = 4 + 2; each field passed adds its width
  // and one blank.
  int x = RecordColumnWidth() + 2;
  for (int n = left_column_; n < current_column_; ++n) x += GridColumnWidth(table_, n) + 1;
  // A column that runs past the right edge is edited only in its visible part: with x = kGridWidth
  // - 9, at most ten columns remain.
  const int columns = std::min(GridColumnWidth(table_, current_column_), kGridWidth - x + 1);
  const bool memo = table_.Field(current_column_).type == 'M';
  // The flag is only set here, so leaving a second cell unchanged does not lose an earlier change
  // to the same record.
  if (form_.EditCell(current_column_, x, kGridFirstRow + page_.cursor, columns))
    record_changed_ = true;
  screen_.NormalColours();
  if (memo) {
    DrawAll();
  } else {
    DrawRecord(page_.cursor);
  }
}

// Gives 0 for an empty page, which callers test before they touch the record. While the page has
// rows, page_.cursor must be an index into them.
int32_t BrowseGrid::CurrentRecord() const {
  return page_.rows.empty() ? 0 : page_.rows[static_cast<size_t>(page_.cursor)].number;
}

// The digits of the highest record number and one column for the deleted mark: 250 records give 3
// + 1 = 4. It grows when the record count gains a digit, and every field then moves right by one.
int BrowseGrid::RecordColumnWidth() const { return DigitCount(table_.record_count()) + 1; }

// With deleted records shown, a number outside the table becomes 0, and ShowRecord(0) shows an
// empty page. With them hidden, the choice of a record is left to VisibleRecord.
int32_t BrowseGrid::Visible(int32_t record) {
  if (!hide_deleted_) return record >= 1 && record <= table_.record_count() ? record : 0;
  return VisibleRecord(table_, record, hide_deleted_);
}

std::optional<BrowseGrid::Row> BrowseGrid::RowOf(int32_t record) {
  if (record < 1) return std::nullopt;
  // A record that is already current is not read again: the row copies the buffer, including an
  // entry not yet written. Callers therefore settle the entry first. The second test catches a
  // read that did not reach the record.
  if (table_.current_record() != record) table_.GetRecord(record);
  if (table_.current_record() != record) return std::nullopt;
  return Row{record, table_.record()};
}

// Collects up to `count` rows in the direction of `step`, starting beyond `from`, or at an end of
// the order when `from` is null. The nearest row comes first, so callers reverse rows got with
// kPrevious or kLast. Fewer rows mean the end of the order or a failed read. The table may be left
// on another record, so StandOnCursor must follow before the cursor's record is used.
std::vector<BrowseGrid::Row> BrowseGrid::RowsBeyond(const Row* from, int32_t step, int count) {
  std::vector<Row> rows;
  const size_t length = static_cast<size_t>(table_.record_length());
  if (from != nullptr) {
    // Bytes that are not a whole record cannot stand in for it in the buffer, so no rows are
    // given.
    if (from->bytes.size() != length) return rows;
    table_.TakeRecord(from->number, from->bytes);
  }
  std::string bytes;
  while (static_cast<int>(rows.size()) < count) {
    // Only the rows still missing are asked for: if 5 of 20 records listed are hidden, the first
    // round keeps 15 and the next asks for 5.
    const int wanted = count - static_cast<int>(rows.size());
    const std::vector<int32_t> numbers = table_.ListRecords(step, wanted);
    // After the first round: on from the last record listed.
    if (step == table::kFirst) step = table::kNext;
    if (step == table::kLast) step = table::kPrevious;
    if (numbers.empty() || !table_.ReadRecords(numbers, &bytes)) break;
    for (size_t i = 0; i < numbers.size(); ++i) {
      // ReadRecords puts the records one after another, so record i starts at i * length. This is
      // a view into `bytes`, which the next round fills again; the row must take a copy.
      std::string_view record(bytes.data() + i * length, length);
      // The first byte of a record is its deletion flag.
      if (hide_deleted_ && static_cast<uint8_t>(record[0]) == table::kDeletedFlag) continue;
      rows.push_back(Row{numbers[i], std::string(record)});
    }
    // The test counts the numbers listed, not the rows kept, as hidden records alone do not mean
    // the end.
    if (static_cast<int>(numbers.size()) < wanted) break;  // the end of the order
    // Hidden records left the page short: on from the last one listed.
    table_.TakeRecord(numbers.back(), std::string_view(bytes).substr(bytes.size() - length));
  }
  return rows;
}

void BrowseGrid::FillFrom(Row first) {
  // Must run before `first` is moved into the page, because RowsBeyond reads its number and bytes.
  std::vector<Row> rows = RowsBeyond(&first, table::kNext, kGridRows - 1);
  rows.insert(rows.begin(), std::move(first));
  FillWith(std::move(rows));
}

// Builds the page from rows that follow each other in the order. If they are too few, rows from
// before the first one are put in front. Those come nearest first: before record 98 in physical
// order they are 97, 96, 95, and the reversed copy makes them 95, 96, 97. The cursor is not set
// here; ShowRecord does that.
void BrowseGrid::FillWith(std::vector<Row> rows) {
  page_.rows.clear();
  if (rows.empty()) return;
  std::vector<Row> before;
  // Short of the end: the page is filled from before its first record.
  if (static_cast<int>(rows.size()) < kGridRows)
    before = RowsBeyond(&rows.front(), table::kPrevious, kGridRows - static_cast<int>(rows.size()));
  page_.rows.assign(std::make_move_iterator(before.rbegin()),
                    std::make_move_iterator(before.rend()));
  for (Row& row : rows) page_.rows.push_back(std::move(row));
}

// Shows the first record of `listed`, which must not be empty. If it is on the page already, the
// rows stay and just the cursor moves. Otherwise the listed records are read in one request; if
// that fails, the page is left empty and ShowRecord reads the record by itself.
void BrowseGrid::ShowListed(std::span<const int32_t> listed) {
  const int32_t record = listed.front();
  const bool on_page = std::any_of(page_.rows.begin(), page_.rows.end(),
                                   [&](const Row& row) { return row.number == record; });
  if (!on_page) {
    std::string bytes;
    std::vector<Row> rows;
    const size_t length = static_cast<size_t>(table_.record_length());
    if (table_.ReadRecords(listed, &bytes))
      for (size_t i = 0; i < listed.size(); ++i)
        rows.push_back(Row{listed[i], bytes.substr(i * length, length)});
    FillWith(std::move(rows));
  }
  ShowRecord(record);
}

void BrowseGrid::FillUpTo(Row last) {
  page_.rows.clear();
  std::vector<Row> before = RowsBeyond(&last, table::kPrevious, kGridRows - 1);
  std::vector<Row> after;
  if (static_cast<int>(before.size()) < kGridRows - 1)
    after = RowsBeyond(&last, table::kNext, kGridRows - 1 - static_cast<int>(before.size()));
  page_.rows.assign(std::make_move_iterator(before.rbegin()),
                    std::make_move_iterator(before.rend()));
  page_.rows.push_back(std::move(last));
  for (Row& row : after) page_.rows.push_back(std::move(row));
}

// Copies the buffer into the cursor's row. DrawRecord draws that row from the buffer, so a change
// such as the deleted mark shows at once, but once the cursor has moved on the row is drawn from
// its own bytes. An entry not yet written is not copied.
void BrowseGrid::KeepCursorRow() {
  if (page_.rows.empty() || record_changed_) return;
  Row& row = page_.rows[static_cast<size_t>(page_.cursor)];
  if (table_.current_record() == row.number) row.bytes = table_.record();
}

void BrowseGrid::StandOnCursor() {
  if (page_.rows.empty()) return;
  const Row& row = page_.rows[static_cast<size_t>(page_.cursor)];
  // A record that is already current is left alone: taking the row's bytes again would overwrite
  // an entry that is only in the buffer.
  if (table_.current_record() != row.number) table_.TakeRecord(row.number, row.bytes);
}

// Moves the highlight within the page by recolouring two rows, without formatting any text. `row`
// must be an index into the page. The cursor is set before StandOnCursor and DrawStatus, which
// both read it.
void BrowseGrid::MoveCursorTo(int row) {
  Recolour(page_.cursor, false);
  page_.cursor = row;
  Recolour(page_.cursor, true);
  StandOnCursor();
  DrawStatus();
}

void BrowseGrid::Perform(GridCommand command) {
  // These commands stay on the record, so an entry may remain unwritten through them. All others
  // may leave it and must settle it first; a new command falls under the default and does so too.
  switch (command) {
    case GridCommand::kLeft:
    case GridCommand::kRight:
    case GridCommand::kFirstColumn:
    case GridCommand::kLastColumn:
    case GridCommand::kHelp:
    case GridCommand::kEdit:
    case GridCommand::kWrite:
    case GridCommand::kMarkDeleted:
      break;
    default:
      LeaveRecord();
      // After LeaveRecord, so that the row takes the settled bytes.
      KeepCursorRow();
      break;
  }
  // Computed only now because LeaveRecord may have rebuilt the page. It is -1 for an empty page,
  // which the moves below test.
  const int last_row = static_cast<int>(page_.rows.size()) - 1;
  switch (command) {
    case GridCommand::kUp:
      if (page_.cursor > 0) {
        MoveCursorTo(page_.cursor - 1);
      } else if (last_row >= 0) {
        std::vector<Row> before = RowsBeyond(&page_.rows.front(), table::kPrevious, 1);
        // At the first record nothing moves, but the fetch may have left the table elsewhere.
        if (before.empty()) return StandOnCursor();
        // The page moves down by one: the record before the top comes in.
        page_.rows.insert(page_.rows.begin(), std::move(before.front()));
        if (static_cast<int>(page_.rows.size()) > kGridRows) page_.rows.pop_back();
        page_.cursor = 0;
        DrawAll();
      }
      return;
    case GridCommand::kDown:
      if (page_.cursor < last_row) {
        MoveCursorTo(page_.cursor + 1);
      } else if (last_row >= 0) {
        std::vector<Row> after = RowsBeyond(&page_.rows.back(), table::kNext, 1);
        if (after.empty()) return StandOnCursor();
        page_.rows.push_back(std::move(after.front()));
        // Drops the top row only when the page is over its size; a page that was not full just
        // grows.
        if (static_cast<int>(page_.rows.size()) > kGridRows) page_.rows.erase(page_.rows.begin());
        page_.cursor = static_cast<int>(page_.rows.size()) - 1;
        DrawAll();
      }
      return;
    case GridCommand::kPageDown: {
      if (last_row < 0) return;
      std::vector<Row> after = RowsBeyond(&page_.rows.back(), table::kNext, kGridRows);
      // With no record beyond, the cursor goes to the last row instead; PgUp likewise goes to the
      // top row.
      if (after.empty()) return MoveCursorTo(last_row);
      // The next page; near the end it keeps the last rows of this one, so
      // that it is full.
      const int row = page_.cursor;
      // RowsBeyond gives at most kGridRows rows, so the subtraction cannot wrap. If a page had 20
      // rows and 5 records were left, the last 15 rows would stay and the 5 follow them.
      const size_t kept = std::min(page_.rows.size(), kGridRows - after.size());
      page_.rows.erase(page_.rows.begin(), page_.rows.end() - static_cast<std::ptrdiff_t>(kept));
      for (Row& r : after) page_.rows.push_back(std::move(r));
      // The cursor keeps its place on the screen, unless the new page is shorter than that.
      page_.cursor = std::min(row, static_cast<int>(page_.rows.size()) - 1);
      DrawAll();
      return;
    }
    case GridCommand::kPageUp: {
      if (last_row < 0) return;
      std::vector<Row> before = RowsBeyond(&page_.rows.front(), table::kPrevious, kGridRows);
      if (before.empty()) return MoveCursorTo(0);
      const int row = page_.cursor;
      const size_t kept = std::min(page_.rows.size(), kGridRows - before.size());
      // Here the first rows are the ones to keep, as the earlier records go in above them.
      page_.rows.resize(kept);
      page_.rows.insert(page_.rows.begin(), std::make_move_iterator(before.rbegin()),
                        std::make_move_iterator(before.rend()));
      page_.cursor = std::min(row, static_cast<int>(page_.rows.size()) - 1);
      DrawAll();
      return;
    }
    case GridCommand::kFirstRecord:
    case GridCommand::kLastRecord: {
      // The page at that end of the order, its records read together.
      const bool first = command == GridCommand::kFirstRecord;
      // No starting row is needed, since the step itself names the end of the order.
      std::vector<Row> rows = RowsBeyond(nullptr, first ? table::kFirst : table::kLast, kGridRows);
      if (first) {
        page_.rows = std::move(rows);
      } else {
        page_.rows.assign(std::make_move_iterator(rows.rbegin()),
                          std::make_move_iterator(rows.rend()));
      }
      // An empty page gives -1 for the last row, which is raised to 0 so that the cursor is never
      // negative.
      page_.cursor = first ? 0 : std::max(static_cast<int>(page_.rows.size()) - 1, 0);
      DrawAll();
      return;
    }
    case GridCommand::kLeft:
    case GridCommand::kRight:
    case GridCommand::kFirstColumn:
    case GridCommand::kLastColumn: {
      const int count = table_.FieldCount();
      if (count == 0) return;
      if (command == GridCommand::kLeft) current_column_ = std::max(current_column_ - 1, 1);
      if (command == GridCommand::kRight) current_column_ = std::min(current_column_ + 1, count);
      if (command == GridCommand::kFirstColumn) current_column_ = 1;
      if (command == GridCommand::kLastColumn) current_column_ = count;
      const int left = left_column_;
      ScrollToCurrentColumn();
      // The current field is highlighted only in the heading, so the records need drawing only
      // when the columns have scrolled.
      if (left != left_column_) {
        DrawAll();
      } else {
        DrawHeading();
      }
      return;
    }
    case GridCommand::kMarkDeleted:
      // An empty page has no record to mark. Otherwise the table stands on the cursor's record,
      // and that is the one changed.
      if (CurrentRecord() < 1) return;
      if (table_.deleted()) {
        table_.UndeleteRecord();
      } else {
        table_.DeleteRecord();
      }
      DrawRecord(page_.cursor);
      DrawStatus();
      return;
    case GridCommand::kSeek:
      SeekCommand();
      return;
    case GridCommand::kFind:
    case GridCommand::kFindNext:
      // F5 without a remembered text asks for one, as F4 does.
      FindCommand(command == GridCommand::kFind || form_.search_memory().find_text.empty());
      return;
    case GridCommand::kGoTo:
      GoToCommand();
      return;
    case GridCommand::kDeletedFilter:
      ToggleDeletedFilter();
      return;
    case GridCommand::kHelp:
      ShowHelp();
      return;
    case GridCommand::kEdit:
      EditCurrentCell();
      return;
    case GridCommand::kWrite:
      WriteRecord();
      return;
    case GridCommand::kToForm:
    case GridCommand::kLeave:
      // HandleKey settles the entry and returns the exit for these two itself; here they only
      // complete the switch.
      return;
  }
}

// Moves the first shown field just far enough for the current one to be seen whole. The loop ends
// at the current field itself, so a field wider than the grid is shown from its start and cut at
// the right.
void BrowseGrid::ScrollToCurrentColumn() {
  if (current_column_ < left_column_) left_column_ = current_column_;
  // The current column must end inside the grid, unless it is the first shown.
  while (left_column_ < current_column_) {
    // x becomes the column after the current field: with a record column of 4 and fields of 10 and
    // 20, x = 5 + 11 + 21 = 37, as the line takes 36 columns. That is why the limit is kGridWidth
    // + 1.
    int x = RecordColumnWidth() + 1;
    for (int n = left_column_; n <= current_column_; ++n) x += GridColumnWidth(table_, n) + 1;
    if (x <= kGridWidth + 1) break;
    ++left_column_;
  }
}

void BrowseGrid::DrawHeading() {
  std::u32string line(static_cast<size_t>(RecordColumnWidth()), U' ');
  // A cursor_x of 0 means that the current field was not drawn, and nothing is highlighted.
  int cursor_x = 0, cursor_width = 0;
  for (int n = left_column_; n <= table_.FieldCount(); ++n) {
    if (static_cast<int>(line.size()) >= kGridWidth) break;
    line += U' ';
    if (n == current_column_) {
      cursor_x = static_cast<int>(line.size()) + 1;
      cursor_width = GridColumnWidth(table_, n);
    }
    line += FitChars(table::TableToScreen(table_.code_page(), table_.Field(n).name),
                     GridColumnWidth(table_, n));
  }
  screen_.NormalColours();
  screen_.PutChars(1, kGridHeadingRow, FitChars(line, kGridWidth));
  if (cursor_x > 0) {
    const WindowColourSet colours = screen_.WindowColours();
    screen_.Recolour(cursor_x, kGridHeadingRow, cursor_x + cursor_width - 1, kGridHeadingRow,
                     colours.highlight_text, colours.highlight_background);
  }
}

// Formats one row of the page and writes it in the highlight or the normal colours. The line is
// built in a member, which keeps its memory from row to row.
void BrowseGrid::DrawRecord(int row) {
  const Row& shown = page_.rows[static_cast<size_t>(row)];
  // The cursor's record as the buffer holds it (an entry not yet written);
  // any other row's bytes stand in the buffer while the table's own field
  // functions format them.
  const bool buffered = row == page_.cursor && table_.current_record() == shown.number;
  std::string& buffer = table_.record();
  // Copies the row's bytes to row_bytes_ and swaps them into the buffer; row_bytes_ then keeps the
  // buffer's own bytes until the second swap. Between the two swaps nothing may read another
  // record or return, or the table would keep the wrong bytes for its current record.
  if (!buffered) std::swap(buffer, row_bytes_ = shown.bytes);
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, shown.number).ptr;
  const int width = RecordColumnWidth() - 1;
  // Right-aligns the number: with 250 records the width is 3, so record 7 gets two blanks before
  // its digit, and the deleted mark or a blank follows.
  line_.assign(static_cast<size_t>(std::max(width - static_cast<int>(end - digits), 0)), U' ');
  for (const char* digit = digits; digit < end; ++digit) line_ += static_cast<char32_t>(*digit);
  line_ += !buffer.empty() && static_cast<uint8_t>(buffer[0]) == table::kDeletedFlag
               ? static_cast<char32_t>(kDeletedMark)
               : U' ';
  for (int n = left_column_; n <= table_.FieldCount(); ++n) {
    // Fields beyond the right edge are not formatted; one that crosses it is cut by FitInPlace.
    if (static_cast<int>(line_.size()) >= kGridWidth) break;
    line_ += U' ';
    AppendGridCell(table_, n, line_);
  }
  if (!buffered) std::swap(buffer, row_bytes_);
  FitInPlace(line_, 0, kGridWidth);
  if (row == page_.cursor) {
    screen_.HighlightColours();
  } else {
    screen_.NormalColours();
  }
  screen_.PutChars(1, kGridFirstRow + row, line_);
  screen_.NormalColours();
}

void BrowseGrid::Recolour(int row, bool highlight) {
  const WindowColourSet colours = screen_.WindowColours();
  screen_.Recolour(1, kGridFirstRow + row, kGridWidth, kGridFirstRow + row,
                   highlight ? colours.highlight_text : colours.text_colour,
                   highlight ? colours.highlight_background : colours.background);
}

void BrowseGrid::DrawStatus() {
  std::string text = "Record " + std::to_string(CurrentRecord()) + "/" +
                     std::to_string(table_.record_count()) + "  Order: ";
  if (table::TableIndex* index = table_.master_index()) {
    text += std::filesystem::path(index->path()).filename().string();
  } else {
    text += "physical";
  }
  text += hide_deleted_ ? "  Deleted: hidden" : "  Deleted: shown";
  std::string line = " " + text;
  // The message keeps its place at the right end, the rest giving way.
  if (!message_.empty()) {
    // Two blanks and the message follow `room`: for "found" it is kGridWidth - 8, and with 2 + 5
    // more the line takes kGridWidth - 1 columns. The last column stays blank.
    const int room = kGridWidth - static_cast<int>(message_.size()) - 3;
    line = Fit(room > 0 && static_cast<int>(line.size()) > room ? line.substr(0, room) : line,
               std::max(room, 0)) +
           "  " + message_;
  }
  screen_.HighlightColours();
  screen_.PutText(1, kGridStatusRow, Fit(line, kGridWidth));
  screen_.NormalColours();
}

void BrowseGrid::DrawAll() {
  // The fetch of the rows may have left the table on another record; from here on the cursor's row
  // can be drawn from the buffer.
  StandOnCursor();
  DrawHeading();
  for (int row = 0; row < kGridRows; ++row) {
    if (row >= static_cast<int>(page_.rows.size())) {
      screen_.NormalColours();
      // Blank lines wipe what a longer page left on these rows.
      screen_.PutText(1, kGridFirstRow + row, std::string(kGridWidth, ' '));
    } else {
      DrawRecord(row);
    }
  }
  DrawStatus();
}

void BrowseGrid::ShowHelp() {
  std::vector<std::string> lines;
  for (const GridKey& key : kGridKeys)
    lines.push_back(Fit(std::string(key.name), kHelpNameWidth) + std::string(key.help));
  ShowKeyHelp(screen_, windows_.help_box, lines);
}

// Puts the cursor on `record` and draws everything. Rows already on the page are used as they are,
// so a caller that changed the order, the filter or the record must empty page_.rows first. A
// record that cannot be read gives an empty page.
void BrowseGrid::ShowRecord(int32_t record) {
  page_.cursor = 0;
  const auto on_page = std::find_if(page_.rows.begin(), page_.rows.end(),
                                    [&](const Row& row) { return row.number == record; });
  if (on_page == page_.rows.end()) {
    std::optional<Row> row = RowOf(record);
    page_.rows.clear();
    if (row) FillFrom(std::move(*row));
  }
  // Searched again, because near the end of the order FillWith puts earlier rows in front and the
  // record is not in the first row.
  for (size_t i = 0; i < page_.rows.size(); ++i)
    if (page_.rows[i].number == record) page_.cursor = static_cast<int>(i);
  DrawAll();
}

void BrowseGrid::SeekCommand() {
  table::TableIndex* index = table_.master_index();
  if (index == nullptr) {
    message_ = "no index open";
    screen_.Beep();
    DrawStatus();
    return;
  }
  std::optional<std::string> typed =
      AskInPromptBox(screen_, windows_.prompt_box, " Seek: ", form_.search_memory().seek_text,
                     kSeekEntryWidth, table_.code_page());
  // An aborted prompt changes neither the remembered text nor the place in the table.
  if (!typed) return;
  std::string& seek_text = form_.search_memory().seek_text;
  seek_text = table::TrimRight(*typed);
  // The record found is read with the rest of its page, in one request;
  // hidden records need it read first, to pass over it.
  std::vector<int32_t> listed;
  const SeekResult result =
      hide_deleted_ ? Seek(table_, seek_text) : SeekPage(table_, seek_text, kGridRows, &listed);
  message_ = std::string(SeekMessage(result.outcome));
  if (result.outcome == SeekOutcome::kBadValue) screen_.Beep();
  // `listed` is filled only by SeekPage, so with deleted records hidden the next branch runs and
  // Visible chooses the record to show.
  if (result.record > 0 && !listed.empty()) {
    ShowListed(listed);
  } else if (result.record > 0) {
    ShowRecord(Visible(result.record));
  } else {
    // The seek may have moved the table; the cursor's record is read back so that the buffer and
    // the page agree.
    if (CurrentRecord() > 0) table_.GetRecord(CurrentRecord());
    DrawStatus();
  }
}

void BrowseGrid::FindCommand(bool ask) {
  if (ask) {
    std::optional<std::string> typed =
        AskInPromptBox(screen_, windows_.prompt_box, " Find: ", form_.search_memory().find_text,
                       kFindEntryWidth, table_.code_page());
    // An aborted or blank answer leaves the remembered text for the next F5.
    if (!typed || table::TrimRight(*typed).empty()) return;
    form_.search_memory().find_text = table::TrimRight(*typed);
  }
  // Kept because the search moves the table; it is where the search starts and where the grid
  // returns if nothing is found.
  const int32_t from = CurrentRecord();
  const FindResult result =
      Find(table_, form_.search_memory().find_text, from, hide_deleted_, [this](int64_t searched) {
        // Called during the search with the number of records searched so far. Refresh brings the
        // status line to the screen while no key is being read, and a true result, from ESC, asks
        // the search to stop.
        message_ = "searching, " + std::to_string(searched) + " records (ESC stops)";
        DrawStatus();
        screen_.Refresh();
        return screen_.EscTyped();
      });
  switch (result.outcome) {
    case FindOutcome::kFound:
      message_ = "found";
      ShowRecord(result.record);
      return;
    case FindOutcome::kStopped:
      message_ = "stopped";
      break;
    case FindOutcome::kNotFound:
      message_ = "not found";
      break;
  }
  if (from > 0) table_.GetRecord(from);
  DrawStatus();
}

void BrowseGrid::GoToCommand() {
  // Ten characters are enough for the largest 32-bit record number, 2147483647.
  std::optional<std::string> typed =
      AskInPromptBox(screen_, windows_.prompt_box, " Go to record: ", "", 10);
  if (!typed) return;
  std::optional<int32_t> number = RecordNumberOf(table_, *typed);
  if (!number) {
    // An entry that gives no record number leaves the page as it is.
    screen_.Beep();
    if (CurrentRecord() > 0) table_.GetRecord(CurrentRecord());
    return;
  }
  // A hidden record is passed over, as Seek passes it.
  ShowRecord(Visible(*number));
}

void BrowseGrid::ToggleDeletedFilter() {
  hide_deleted_ = !hide_deleted_;
  form_.search_memory().filter_chosen = true;
  // Read before the rows go. They must go, or ShowRecord would find the record on the page and
  // keep rows chosen under the other setting.
  const int32_t record = CurrentRecord();
  page_.rows.clear();
  ShowRecord(Visible(record));
}

// Opens the status line first and the grid second, so the grid is the current window for all the
// drawing that follows. It starts at the table's current record, or at the first one when there is
// none.
void BrowseGrid::Open() {
  screen_.OpenWindow(windows_.status_line);
  screen_.Write("  ESC to Leave,  F1 for Help,  F2 for the Form,  F9 to Delete/Undelete");
  screen_.OpenWindow(windows_.browse_grid);
  int32_t start = table_.current_record();
  if (start < 1) {
    table_.GetRecord(table::kFirst);
    start = table_.current_record();
  } else {
    // The record as it is on disk: a change the form dropped is gone.
    table_.GetRecord(start);
  }
  record_changed_ = false;
  // The column may be left from an earlier opening. The inner max keeps the upper bound at 1 for a
  // table without fields, since clamp needs bounds in order.
  current_column_ = std::clamp(current_column_, 1, std::max(table_.FieldCount(), 1));
  ScrollToCurrentColumn();
  // Rows kept from an earlier opening may be out of date, so the page is read again.
  page_.rows.clear();
  ShowRecord(Visible(start));
}

// Runs one key and gives an exit only when the grid is to be left; closing the windows is up to
// the caller. A message lasts until the next key, even one that has no command.
std::optional<GridExit> BrowseGrid::HandleKey(Key key) {
  if (!message_.empty()) {
    message_.clear();
    DrawStatus();
  }
  const auto row = std::find_if(kGridKeys.begin(), kGridKeys.end(),
                                [&](const GridKey& k) { return k.key == key; });
  if (row == kGridKeys.end()) return std::nullopt;
  if (row->command == GridCommand::kToForm || row->command == GridCommand::kLeave) {
    // The entry is settled while the grid's windows are still open.
    LeaveRecord();
    return row->command == GridCommand::kToForm ? GridExit::kToForm : GridExit::kLeave;
  }
  Perform(row->command);
  return std::nullopt;
}

// Closes in the reverse of the order in Open, as nested windows require.
void BrowseGrid::Close() {
  screen_.CloseWindow(windows_.browse_grid);
  screen_.CloseWindow(windows_.status_line);
}

GridExit BrowseGrid::Run() {
  Open();
  std::optional<GridExit> exit;
  while (!exit) exit = HandleKey(screen_.ReadKey());
  Close();
  return *exit;
}

}  // namespace viewer
