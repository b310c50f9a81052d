#include "viewer/record_form.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "table/dates.h"
#include "table/field_text.h"
#include "table/number_text.h"
#include "table/table_text.h"
#include "table/text_helpers.h"
#include "viewer/browse_grid.h"
#include "viewer/form_moves.h"
#include "viewer/record_search.h"
#include "viewer/select_list.h"

namespace viewer {
namespace {

namespace scan = platform::scan;
using platform::Key;
using scan::kF10;
using scan::kF9;

// The key the form steers by after a memo entry. Kept (Ctrl-End): no key,
// so the form edits the memo field again; dropped (ESC): Enter, so the form
// moves on to the next field.
constexpr Key kAfterMemoKept = Key{};
constexpr Key kAfterMemoDropped = Key::Char(platform::ch::kEnter);
constexpr std::string_view kEmptyDateTemplate = "  /  /  ";
constexpr std::string_view kMemoPrompt = "  Edit ? ";
constexpr int kMemoAnswerColumn = kFormValueColumn + 9;
constexpr int kStatusTextColumn = 12;
constexpr int kDeletedColumn = 3;
constexpr std::string_view kDeletedText = "Deleted";
constexpr std::string_view kKeysTail = "  F9 to Delete/Undelete";
constexpr Key kHelpKey = Key::Extended(scan::kF1);
constexpr Key kGridKey = Key::Extended(scan::kF2);
constexpr int kMessageColumn = 40;
constexpr std::string_view kDoubleByteText = "Double-byte text: shown, not edited";

constexpr Key kFilterKey = Key::Extended(scan::kF7);
constexpr int kFilterColumn = 62;

// The keys of the Edit screen that search for another record, or change
// which records it shows.
bool IsSearchKey(Key key) {
  return key == Key::Extended(scan::kF3) || key == Key::Extended(scan::kF4) ||
         key == Key::Extended(scan::kF5) || key == Key::Extended(scan::kF6) || key == kFilterKey;
}

// clang-format off
constexpr std::array<std::string_view, 14> kFormHelp = {
    "Enter     next field",
    "Up        previous field",
    "PgUp      first field, previous record",
    "PgDn      last field, next record",
    "F1        this help",
    "F2        the browse grid (Edit)",
    "F3        seek a key in the index (Edit)",
    "F4, F5    find a text, find it again (Edit)",
    "F6        go to a record number (Edit)",
    "F7        hide / show deleted records (Edit)",
    "F8        another code page (Info screen)",
    "F9        delete / undelete",
    "F10       next record",
    "ESC       leave",
};
// clang-format on

constexpr std::string_view kNullHelp = "(empty)   a nullable field emptied: null";

// The entry widths of the binary types: room for every value they hold.
int TypedEntryWidth(table::FieldKind kind) {
  switch (kind) {
    case table::FieldKind::kInteger:
      return 11;  // -2147483648
    case table::FieldKind::kCurrency:
      return 21;  // -922337203685477.5808
    case table::FieldKind::kDateTime:
      return 23;  // YYYY-MM-DD HH:MM:SS.mmm
    default:
      return 24;  // the longest shortest double, -2.2250738585072014e-308
  }
}

bool IsLogicalLetter(char c) {
  return std::string_view("FNTYfnty").find(c) != std::string_view::npos;
}

}  // namespace

bool IsYesAnswer(std::string_view answer) {
  return !answer.empty() && std::string_view("TYty").find(answer[0]) != std::string_view::npos;
}

RecordForm::RecordForm(Screen& screen, table::TableFile& table, AppWindows& windows,
                       SelectList& select_list, MemoEditing edit_memo)
    : LineEditor(screen),
      table_(table),
      windows_(windows),
      select_list_(select_list),
      edit_memo_(std::move(edit_memo)) {
  // Typing past the end of a field ends its entry.
  set_stay_in_field(false);
  set_edits_double_byte(false);
}

int RecordForm::FieldCount() const { return table_.FieldCount(); }

void RecordForm::SpecialKey() {
  if (key() == Key::Extended(kF9) && form_active_) {
    // Only a record in the file is marked on disk; a new record, or the
    // blank form of an empty table (record 0), only in the buffer.
    if (table_.current_record() < 1) {
      table_.SetDeletedFlag(!table_.deleted());
    } else if (table_.deleted()) {
      table_.UndeleteRecord();
    } else {
      table_.DeleteRecord();
    }
    EndEntry();
    return;
  }
  if (key() == Key::Extended(kF10) || ((key() == kGridKey || IsSearchKey(key())) && grid_switch_)) {
    EndEntry();
    return;
  }
  if (key() == kHelpKey && form_active_) {
    ShowHelp();
    return;
  }
  LineEditor::SpecialKey();
}

void RecordForm::EditRefused() {
  Screen& s = screen();
  s.Beep();
  const uint8_t attr = s.TextAttr();
  s.HighlightColours();
  s.PutText(kMessageColumn, kFormStatusRow, kDoubleByteText);
  s.SetTextAttr(attr);
}

void RecordForm::ShowHelp() {
  std::vector<std::string> lines(kFormHelp.begin(), kFormHelp.end());
  // The null rule, on tables that have null bits.
  if (table_.header().null_flags_field != 0) lines.push_back(std::string(kNullHelp));
  ShowKeyHelp(screen(), windows_.help_box, lines);
}

void RecordForm::DrawDeletedMark() {
  Screen& s = screen();
  s.HighlightColours();
  s.PutText(kDeletedColumn, kFormStatusRow, table_.deleted() ? kDeletedText : "        ");
  s.NormalColours();
}

void RecordForm::DrawStatusBar() {
  Screen& s = screen();
  s.HighlightColours();
  s.PutText(2, kFormStatusRow, std::string(76, ' '));
  std::string text;
  if (table_.current_record() < 0) {
    text = "Append EOF/" + std::to_string(table_.record_count());
  } else {
    text = "Update " + std::to_string(table_.current_record()) + "/" +
           std::to_string(table_.record_count());
  }
  s.PutText(kStatusTextColumn, kFormStatusRow, text);
  if (table_.deleted()) s.PutText(kDeletedColumn, kFormStatusRow, kDeletedText);
  if (!message_.empty()) s.PutText(kMessageColumn, kFormStatusRow, message_);
  if (grid_switch_ && search_memory_.filter_chosen)
    s.PutText(kFilterColumn, kFormStatusRow,
              search_memory_.hide_deleted ? "Deleted: hidden" : "Deleted: shown");
  s.NormalColours();
}

void RecordForm::ShowValue(int number, int row) {
  const table::FieldInfo& field = table_.Field(number);
  const table::CodePage& page = table_.code_page();
  // The name right-aligned in the label's columns (a UTF-8 name has fewer
  // characters than bytes).
  const std::u32string name = table::TableToScreen(page, field.name);
  std::u32string line(name.substr(0, platform::CharsThatFit(name, kFormLabelWidth)));
  line.insert(0, static_cast<size_t>(kFormLabelWidth - platform::TextColumns(line)), U' ');
  line += U": ";
  const std::string stored = table::TrimRight(table_.FieldGetN(number));
  std::u32string text;
  std::optional<std::string> typed = table::TypedScreenText(table_, number);
  if (typed) {
    text = table::TableToScreen(page, *typed);
  } else {
    switch (field.type) {
      case 'C':
      case 'L':
        text = table::TableToScreen(page, stored);
        text.resize(std::max<size_t>(text.size(), static_cast<size_t>(field.length)), U' ');
        break;
      case 'D':
        text = platform::Cp437ToCodePoints(table::DayNumberToText(table::TextToDayNumber(stored)));
        break;
      case 'F':
      case 'N':
        text = table::TableToScreen(page, stored);
        if (text.empty()) text.assign(1, U'0');  // not = U"0": GCC 12 warns of it falsely
        if (text.size() < static_cast<size_t>(field.length))
          text.insert(0, static_cast<size_t>(field.length) - text.size(), U' ');
        break;
      case 'M':
        text = platform::Cp437ToCodePoints(kMemoMark);
        break;
      default:
        break;
    }
  }
  // The whole row is written at once, so nothing is left of a longer one.
  line += FitColumns(text, kFormValueColumns);
  screen().PutChars(1, row, line);
}

void RecordForm::DrawPage() {
  for (int i = 0; i < rows_; ++i) {
    int number = top_ + i;
    if (number > FieldCount()) break;
    ShowValue(number, i + 1);
  }
}

void RecordForm::WriteValue(int row, const std::string& text, int width) {
  const std::u32string shown = table::TableToScreen(table_.code_page(), text);
  screen().PutChars(
      value_column_, row,
      FitColumns(shown, std::min(std::max(width, platform::TextColumns(shown)), value_columns_)));
}

std::string RecordForm::CharacterEntry(const std::string& text, int row, int width,
                                       bool table_text) {
  Screen& s = screen();
  s.HighlightColours();
  int view = width > value_columns_ ? value_columns_ : 0;
  // A character field holds the table's text; every other entry is ASCII.
  if (table_text) set_code_page(table_.code_page());
  std::string result = EditLine(text, value_column_, row, std::clamp(width, 1, 255), view);
  set_code_page(table::CodePage());
  last_typed_ = result;
  if (result != text) modified_ = true;
  s.NormalColours();
  WriteValue(row, result, width);
  return result;
}

std::optional<std::string> RecordForm::NumericEntry(int number, int row) {
  const table::FieldInfo& field = table_.Field(number);
  const std::string stored = table_.FieldGetN(number);
  std::string text = table::TrimRight(stored);
  const std::string start = text;
  while (true) {
    if (text.empty() && !accept_empty_)
      text = table::FormatDecimal(0, field.length, field.decimals);
    std::string typed = CharacterEntry(text, row, field.length);
    // ESC always leaves the entry with the field as it was, also when the
    // field is too narrow for any number it could be given.
    if (screen().AbortFlag()) return std::nullopt;
    // A nullable field takes no number at all (it becomes null).
    if (accept_empty_ && table::TrimLeft(table::TrimRight(typed)).empty()) {
      text.clear();
      break;
    }
    // Blanks after the number are no part of it, as when the field is read;
    // a number too large for a double is no number a field can hold.
    std::optional<double> value = table::ParseDecimal(table::TrimRight(typed));
    if (value && std::isfinite(*value)) {
      if (std::optional<std::string> kept =
              table::StoredDecimalForm(typed, field.length, field.decimals)) {
        text = *kept;
        break;
      }
      std::string formatted = table::FormatDecimal(*value, field.length, field.decimals);
      if (formatted.size() <= static_cast<size_t>(field.length)) {
        text = formatted;
        break;
      }
    }
    // A stored text that is no number the field can take (the asterisks
    // of an overflow, a number without its decimals too wide for them)
    // passed over untouched stays as it is, instead of turning into 0.
    if (!start.empty() && typed == start) {
      text = stored;
      break;
    }
    screen().Beep();
    text.clear();
  }
  WriteValue(row, text, field.length);
  return text;
}

std::optional<std::string> RecordForm::DateEntry(int number, int row) {
  std::string stored = table_.FieldGetN(number);
  std::string trimmed = table::TrimRight(stored);
  std::string start = trimmed.size() == 8 ? table::DayNumberToText(table::TextToDayNumber(trimmed))
                                          : std::string(kEmptyDateTemplate);
  std::string text = start;
  while (true) {
    std::string typed = CharacterEntry(text, row, static_cast<int>(start.size()));
    if (screen().AbortFlag()) return std::nullopt;
    // An unchanged text keeps the stored date (a two-digit year is never
    // moved to another century), and an untouched template keeps what is
    // stored, also a text that is no date; a cleared date stores no date.
    if (typed == start) return stored;
    std::string dbf = table::EnteredDateToDbf(typed, stored);
    if (!dbf.empty()) return dbf;
    screen().Beep();
    text = typed;
  }
}

std::optional<std::string> RecordForm::LogicalEntry(int number, int row) {
  const table::FieldInfo& field = table_.Field(number);
  std::string stored = table_.FieldGetN(number);
  std::string start = table::TrimRight(stored);
  if (start.empty()) start = "F";
  std::string text = start;
  while (true) {
    std::string typed = CharacterEntry(text, row, field.length);
    if (screen().AbortFlag()) return std::nullopt;
    if (accept_empty_ && table::TrimRight(typed).empty()) return std::string("?");
    if (!typed.empty() && IsLogicalLetter(typed[0]))
      return std::string(IsYesAnswer(typed) ? "T" : "F");
    // A stored text that is no logical value (the "?" of a value never
    // set) passed over untouched stays as it is: the form, and F10 to the
    // next record, must not be stuck on it.
    if (typed == start) return stored;
    screen().Beep();
    text = typed;
  }
}

std::optional<std::string> RecordForm::MemoEntry(int number, int row) {
  Screen& s = screen();
  s.HighlightColours();
  s.PutText(kFormValueColumn, row, kMemoPrompt);
  std::string answer = "N";
  while (true) {
    answer = EditLine(answer, kMemoAnswerColumn, row, 1);
    if (s.AbortFlag()) break;
    if (!answer.empty() && IsLogicalLetter(answer[0])) break;
    s.Beep();
  }
  s.NormalColours();
  s.PutText(kFormValueColumn, row, kMemoMark);
  entry_key_ = s.last_key();
  if (s.AbortFlag() || !IsYesAnswer(answer)) return std::nullopt;
  return EditMemoText(number);
}

std::optional<std::string> RecordForm::EditMemoText(int number) {
  Screen& s = screen();
  std::string old_reference = table_.FieldGetN(number);
  table_.ReadMemo(old_reference);
  const table::MemoLines before = table_.memo_lines();
  bool saved = edit_memo_ ? edit_memo_(table_.memo_lines()) : false;
  if (!saved) {
    // ESC in the editor: the edits are dropped and the form moves on.
    s.SetAbortFlag(false);
    entry_key_ = kAfterMemoDropped;
    table_.ReadMemo(old_reference);
    return std::nullopt;
  }
  entry_key_ = kAfterMemoKept;
  // A memo left unchanged is not written again: nothing the user did not
  // ask for reaches the file (an empty memo comes back as one empty line).
  const auto& after = table_.memo_lines().lines;
  if (after == before.lines || (before.lines.empty() && after.size() == 1 && after[0].text.empty()))
    return old_reference;
  std::string reference = table_.WriteMemo();
  if (reference != old_reference) modified_ = true;
  return reference;
}

std::optional<std::string> RecordForm::TypedEntry(int number, int row, table::FieldKind kind) {
  using table::FieldKind;
  const table::FieldInfo& field = table_.Field(number);
  const table::Dialect dialect = table_.header().dialect;
  const std::string stored = table_.FieldGetN(number);
  const std::string start = table::TypedScreenText(table_, number).value_or("");
  const int width = TypedEntryWidth(kind);
  std::string text = start;
  while (true) {
    std::string typed = table::TrimRight(CharacterEntry(text, row, width));
    if (screen().AbortFlag()) return std::nullopt;
    // Passed over untouched, the stored bytes stay as they are.
    if (typed == start) return stored;
    std::string bytes(static_cast<size_t>(field.length), '\0');
    const std::string value = table::TrimLeft(typed);
    bool held = value.empty();
    if (!held) {
      switch (kind) {
        case FieldKind::kInteger:
          if (std::optional<int32_t> v = table::ParseInteger(value)) {
            table::EncodeInteger(*v, dialect, bytes.data());
            held = true;
          }
          break;
        case FieldKind::kDouble:
          if (std::optional<double> v = table::ParseDouble(value)) {
            table::EncodeDouble(*v, dialect, bytes.data());
            held = true;
          }
          break;
        case FieldKind::kCurrency:
          if (std::optional<int64_t> v = table::ParseCurrency(value)) {
            table::EncodeCurrency(*v, bytes.data());
            held = true;
          }
          break;
        case FieldKind::kDateTime:
          if (std::optional<table::DateTime> v = table::ParseDateTime(value)) {
            table::EncodeDateTime(*v, dialect, bytes.data());
            held = true;
          }
          break;
        default:
          break;
      }
    }
    if (held) return bytes;
    screen().Beep();
    text = typed;
  }
}

bool RecordForm::ShowsEmpty(int number) {
  if (std::optional<std::string> typed = table::TypedScreenText(table_, number))
    return typed->empty();
  const std::string text = table::TrimLeft(table::TrimRight(table_.FieldGetN(number)));
  return text.empty() || (table_.Field(number).type == 'L' && text == "?");
}

std::optional<std::string> RecordForm::EditField(int number, int row, bool* editable) {
  using table::FieldKind;
  *editable = true;
  screen().GotoXY(value_column_, row);
  const table::FieldInfo& field = table_.Field(number);
  const FieldKind kind = table::KindOf(field.type, table_.header().dialect);
  // A nullable field emptied becomes null; typing a value clears its null
  // bit. One already null and left empty stays null.
  const bool nullable = field.null_bit >= 0 && table_.header().null_flags_field != 0;
  const bool was_null = nullable && table_.FieldIsNull(number);
  const bool was_empty = nullable && ShowsEmpty(number);
  accept_empty_ = nullable;
  last_typed_.clear();
  std::optional<std::string> text;
  switch (kind) {
    case FieldKind::kCharacter:
      text = CharacterEntry(was_null ? std::string() : table::TrimRight(table_.FieldGetN(number)),
                            row, field.length, /*table_text=*/true);
      break;
    case FieldKind::kNumber:
      text = NumericEntry(number, row);
      break;
    case FieldKind::kDate:
      text = DateEntry(number, row);
      break;
    case FieldKind::kLogical:
      text = LogicalEntry(number, row);
      break;
    case FieldKind::kMemo:
      accept_empty_ = false;
      null_entry_ = was_null;
      return MemoEntry(number, row);  // sets entry_key_ itself
    case FieldKind::kInteger:
    case FieldKind::kDouble:
    case FieldKind::kCurrency:
    case FieldKind::kDateTime:
      if (field.length == table::FixedSize(kind)) {
        text = TypedEntry(number, row, kind);
        break;
      }
      [[fallthrough]];
    default:
      *editable = false;
      accept_empty_ = false;
      return std::nullopt;
  }
  accept_empty_ = false;
  entry_key_ = screen().last_key();
  if (text && nullable && !screen().AbortFlag()) {
    std::string typed = table::TrimLeft(table::TrimRight(last_typed_));
    const bool empty = typed.empty() || typed == table::TrimRight(kEmptyDateTemplate) ||
                       (kind == FieldKind::kLogical && typed == "?");
    null_entry_ = empty && (was_null || !was_empty);
  } else {
    null_entry_ = was_null;
  }
  return text;
}

void RecordForm::WaitOnField(int row) {
  Screen& s = screen();
  s.SetAbortFlag(false);
  s.GotoXY(kFormValueColumn, row);
  entry_key_ = s.ReadKey();
  if (entry_key_ == kHelpKey) ShowHelp();
  if (entry_key_ == Key::Extended(kF9)) {
    key_ = entry_key_;
    SpecialKey();
  }
}

RecordForm::Flow RecordForm::Navigate() {
  Screen& s = screen();
  while (true) {
    if (current_ < top_) current_ = top_;
    const int row = current_ - top_ + 1;
    bool editable = true;
    std::optional<std::string> text = EditField(current_, row, &editable);
    if (editable) {
      if (!s.AbortFlag() && text) {
        table_.FieldPutN(current_, *text);
        table_.SetFieldNull(current_, null_entry_);
      }
    } else if (!PassesOver({top_, current_}, rows_, FieldCount(), AsFormKey(entry_key_))) {
      // A field without an entry is passed over by repeating the last
      // movement; where that would not move, the form waits for a key.
      WaitOnField(row);
    }
    entry_key_ = AsFormKey(entry_key_);
    if (grid_switch_ && (entry_key_ == kGridKey || IsSearchKey(entry_key_))) return Flow::kExit;
    const FormMove move = MoveForKey({top_, current_}, rows_, FieldCount(), entry_key_);
    top_ = move.page.top;
    current_ = move.page.current;
    switch (move.step) {
      case FormStep::kEdit:
        break;
      case FormStep::kShowDeletedMark:
        DrawDeletedMark();
        break;
      case FormStep::kRedraw:
        return Flow::kRedraw;
      case FormStep::kExit:
        return Flow::kExit;
    }
  }
}

bool RecordForm::Run() {
  Screen& s = screen();
  s.ClrScr();
  // A first field without an entry repeats the key that came before the form.
  entry_key_ = s.last_key();
  form_active_ = true;
  modified_ = false;
  top_ = 1;
  current_ = 1;
  rows_ = std::min(kFormFieldRows, FieldCount());
  DrawStatusBar();
  message_.clear();
  // A new record starts its memo fields empty. This is done once per form,
  // not at every redraw, so a memo saved for the new record keeps its
  // reference when the page scrolls.
  if (table_.current_record() < 0) {
    for (int n = 1; n <= FieldCount(); ++n)
      if (table_.Field(n).type == 'M') table_.FieldPutN(n, " ");
  }
  if (FieldCount() == 0) {
    // Nothing to edit: wait for a key that leaves.
    do entry_key_ = s.ReadKey();
    while (entry_key_ != Key::Extended(kF10) && entry_key_ != Key::Char(platform::ch::kEsc));
  } else {
    while (true) {
      DrawPage();
      if (Navigate() == Flow::kExit) break;
    }
  }
  form_active_ = false;
  return entry_key_ == Key::Extended(kF10) || entry_key_ == Key::Extended(scan::kPgUp) ||
         entry_key_ == Key::Extended(scan::kPgDn);
}

void RecordForm::SearchKey(Key key) {
  Screen& s = screen();
  const int32_t from = table_.current_record();
  SearchMemory& memory = search_memory_;
  if (key == Key::Extended(scan::kF3)) {
    std::optional<std::string> typed = AskInPromptBox(
        s, windows_.prompt_box, " Seek: ", memory.seek_text, kSeekEntryWidth, table_.code_page());
    if (!typed) return;
    memory.seek_text = table::TrimRight(*typed);
    const SeekResult result = Seek(table_, memory.seek_text);
    message_ = std::string(SeekMessage(result.outcome));
    if (result.outcome == SeekOutcome::kBadValue || result.outcome == SeekOutcome::kNoIndex)
      s.Beep();
    if (result.record == 0) {
      if (from >= 1) table_.GetRecord(from);
    } else if (VisibleRecord(table_, result.record, memory.hide_deleted) == 0 && from >= 1) {
      table_.GetRecord(from);
    }
    return;
  }
  if (key == kFilterKey) {
    memory.hide_deleted = !memory.hide_deleted;
    memory.filter_chosen = true;
    // A record hidden now gives way to the next one shown, as in the grid.
    if (from >= 1 && VisibleRecord(table_, from, memory.hide_deleted) == 0) table_.GetRecord(from);
    return;
  }
  if (key == Key::Extended(scan::kF6)) {
    std::optional<std::string> typed =
        AskInPromptBox(s, windows_.prompt_box, " Go to record: ", "", 10);
    if (!typed) return;
    if (std::optional<int32_t> number = RecordNumberOf(table_, *typed)) {
      // A hidden record is passed over, as in the grid.
      if (VisibleRecord(table_, *number, memory.hide_deleted) == 0 && from >= 1)
        table_.GetRecord(from);
    } else {
      s.Beep();
    }
    return;
  }
  if (key == Key::Extended(scan::kF4) || memory.find_text.empty()) {
    std::optional<std::string> typed = AskInPromptBox(
        s, windows_.prompt_box, " Find: ", memory.find_text, kFindEntryWidth, table_.code_page());
    if (!typed || table::TrimRight(*typed).empty()) return;
    memory.find_text = table::TrimRight(*typed);
  }
  const FindResult result = Find(table_, memory.find_text, from, memory.hide_deleted,
                                 [&s](int64_t) { return s.EscTyped(); });
  message_ = std::string(FindMessage(result.outcome));
}

bool RecordForm::EditCell(int number, int column, int row, int columns) {
  modified_ = false;
  value_column_ = column;
  value_columns_ = std::max(columns, 1);
  std::optional<std::string> text;
  if (table_.Field(number).type == 'M') {
    text = EditMemoText(number);
  } else {
    bool editable = true;
    text = EditField(number, row, &editable);
  }
  if (text && !screen().AbortFlag()) {
    table_.FieldPutN(number, *text);
    if (table_.Field(number).type != 'M') table_.SetFieldNull(number, null_entry_);
  }
  screen().SetAbortFlag(false);
  value_column_ = kFormValueColumn;
  value_columns_ = kFormValueColumns;
  return modified_;
}

bool RecordForm::SaveQuestion() {
  Screen& s = screen();
  s.SetTitle(windows_.prompt_box, "");
  s.OpenWindow(windows_.prompt_box);
  s.GotoXY(1, 1);
  s.Write(" Record has been modified!");
  s.GotoXY(1, 2);
  s.Write(" Save before exit? ");
  std::string answer = EditLine("Y", 21, 2, 1);
  s.CloseWindow(windows_.prompt_box);
  return IsYesAnswer(answer);
}

void RecordForm::OpenScreen(std::string_view keys_text) {
  Screen& s = screen();
  s.OpenWindow(windows_.status_line);
  s.Write(std::string(10, ' '));
  s.Write(keys_text);
  s.Write(kKeysTail);
  s.OpenWindow(windows_.record_form);
}

void RecordForm::CloseScreen() {
  screen().CloseWindow(windows_.record_form);
  screen().CloseWindow(windows_.status_line);
}

void RecordForm::PrepareNewRecord(bool blank) {
  if (blank) table_.BlankRecord();
  table_.SetDeletedFlag(false);
  table_.set_current_record(-1);
}

bool RecordForm::EditScreen() {
  OpenScreen("ESC to Abort,  F10 For Next Record,");
  grid_switch_ = true;
  bool to_grid = false;
  if (table_.current_record() < 1) {
    table_.GetRecord(table::kFirst);
  } else {
    table_.GetRecord(table_.current_record());
  }
  bool ok = false;
  do {
    screen().ClrScr();
    // Without a current record (an empty table, an index that could not be
    // walked) the form shows a record that is not in the file: as in
    // Append, it is written only when something was typed into it.
    const bool in_file = table_.current_record() >= 1;
    ok = Run();
    if (IsSearchKey(entry_key_)) {
      if (modified_ && SaveQuestion()) table_.PutRecord(table_.current_record());
      SearchKey(entry_key_);
      ok = true;
      continue;
    }
    if (entry_key_ == kGridKey) {
      // The grid shows the same record, so the record stays current.
      if (modified_ && SaveQuestion()) table_.PutRecord(table_.current_record());
      to_grid = true;
      break;
    }
    bool pgup = entry_key_ == Key::Extended(scan::kPgUp);
    bool save = (ok && (in_file || modified_)) || (modified_ && SaveQuestion());
    if (save) {
      table_.PutRecord(table_.current_record());
      MoveOn(pgup ? table::kPrevious : table::kNext);
    }
  } while (ok);
  grid_switch_ = false;
  CloseScreen();
  return to_grid;
}

void RecordForm::MoveOn(int32_t step) {
  if (!search_memory_.hide_deleted) {
    table_.GetRecord(step);
    return;
  }
  // Past the last record shown the record stays, as at the end of the table.
  const int32_t from = table_.current_record();
  if (MoveSkipping(table_, step, true) == 0 && from >= 1) table_.GetRecord(from);
}

void RecordForm::AppendScreen() {
  OpenScreen("ESC to Quit,  F10 For Next Record,");
  table_.GetRecord(table::kFirst);
  bool ok = false;
  bool first = true;
  do {
    screen().ClrScr();
    // From the second record on, each new record starts with the values of
    // the one appended before it (its memo fields excepted).
    PrepareNewRecord(first);
    first = false;
    ok = Run();
    bool save = ok || (modified_ && SaveQuestion());
    if (save) {
      table_.AppendRecord();
      select_list_.Reset();
    }
  } while (ok);
  CloseScreen();
}

void RecordForm::SelectedRecordScreen(bool append) {
  OpenScreen("ESC to Abort,  F10 to Quit and Save,");
  screen().ClrScr();
  if (append) {
    PrepareNewRecord(true);
    bool ok = Run();
    if (ok || (modified_ && SaveQuestion())) {
      table_.AppendRecord();
      select_list_.Reset();
    }
  } else {
    bool ok = Run();
    bool pgup = entry_key_ == Key::Extended(scan::kPgUp);
    if (ok || (modified_ && SaveQuestion())) {
      table_.PutRecord(table_.current_record());
      table_.GetRecord(pgup ? table::kPrevious : table::kNext);
    }
  }
  CloseScreen();
}

}  // namespace viewer
