#include "viewer/memo_editor.h"

#include <algorithm>
#include <array>

#include "platform/char_width.h"
#include "table/table_text.h"

namespace viewer {
namespace {

using table::kHardLineEnd;
using table::kSoftLineEnd;

using platform::ch::kCtrlW;
using platform::ch::kCtrlY;

// A typed character the memo file cannot hold: 8Dh reads back as a soft
// line end, so it would turn into a blank (or vanish) on the next load.
constexpr uint8_t kUnstorableChar = table::kSoftLineEnd;

enum class Action {
  kBackspace,
  kEnter,
  kDeleteLine,
  kAbort,
  kQuit,
  kHelp,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
};

struct KeyBinding {
  platform::Key key;
  Action action;
};

constexpr std::array<KeyBinding, 17> kKeyTable = {{
    {platform::Key::Char(platform::ch::kBackspace), Action::kBackspace},
    {platform::Key::Char(platform::ch::kEnter), Action::kEnter},
    {platform::Key::Char(kCtrlY), Action::kDeleteLine},
    {platform::Key::Char(platform::ch::kEsc), Action::kAbort},
    {platform::Key::Char(kCtrlW), Action::kQuit},
    {platform::Key::Extended(platform::scan::kF1), Action::kHelp},
    {platform::Key::Extended(platform::scan::kHome), Action::kHome},
    {platform::Key::Extended(platform::scan::kUp), Action::kUp},
    {platform::Key::Extended(platform::scan::kPgUp), Action::kPgUp},
    {platform::Key::Extended(platform::scan::kLeft), Action::kLeft},
    {platform::Key::Extended(platform::scan::kRight), Action::kRight},
    {platform::Key::Extended(platform::scan::kEnd), Action::kEnd},
    {platform::Key::Extended(platform::scan::kDown), Action::kDown},
    {platform::Key::Extended(platform::scan::kPgDn), Action::kPgDn},
    {platform::Key::Extended(platform::scan::kIns), Action::kIns},
    {platform::Key::Extended(platform::scan::kDel), Action::kDel},
    {platform::Key::Extended(platform::scan::kCtrlEnd), Action::kQuit},
}};

bool IsBreak(char c) { return c == ' ' || c == '-'; }

const std::string kNoText;

}  // namespace

MemoEditor::MemoEditor(table::MemoLines& lines, table::ErrorSink& errors,
                       std::function<void()> beep, int window_height)
    : lines_(lines),
      errors_(errors),
      beep_(std::move(beep)),
      window_height_(std::max(1, window_height)) {}

int MemoEditor::LineWidth() const {
  return std::clamp(lines_.line_width, table::kMinLineWidth, table::kMaxLineWidth);
}

const std::string& MemoEditor::CurrentText() const {
  if (current_ < 1 || current_ > line_count()) return kNoText;
  return lines_.lines[current_ - 1].text;
}

EditLineNode& MemoEditor::Current() {
  // Every caller has made sure there is a current line.
  if (current_ < 1 || current_ > line_count()) {
    if (lines_.lines.empty()) NewLine();
    current_ = std::clamp<int32_t>(current_, 1, line_count());
  }
  return lines_.lines[current_ - 1];
}

void MemoEditor::Beep() {
  if (beep_) beep_();
}

void MemoEditor::Start() {
  top_ = 0;
  column_ = 1;
  carry_.clear();
  insert_mode_ = true;
  if (lines_.lines.empty()) {
    current_ = 0;
    NewLine();
  } else {
    current_ = 1;
  }
  Show_Lines(1, window_height_);
}

MemoKeyResult MemoEditor::HandleKey(platform::Key key) {
  if (!key.extended() && key.code >= 32) {
    const std::string typed = table::TypedToTable(code_page_, key.code);
    if (!typed.empty() && editable()) {
      TypeChar(typed);
    } else if (beep_) {
      beep_();  // a character the code page lacks, or a memo not edited here
    }
    return MemoKeyResult::kContinue;
  }
  const KeyBinding* binding = nullptr;
  for (const KeyBinding& b : kKeyTable)
    if (b.key == key) binding = &b;
  if (binding == nullptr) return MemoKeyResult::kContinue;
  const bool changes = binding->action == Action::kBackspace || binding->action == Action::kEnter ||
                       binding->action == Action::kDeleteLine || binding->action == Action::kDel;
  if (changes && !editable()) {
    if (beep_) beep_();
    return MemoKeyResult::kContinue;
  }
  switch (binding->action) {
    case Action::kBackspace:
      Backspace();
      break;
    case Action::kEnter:
      Enter();
      break;
    case Action::kDeleteLine:
      DeleteLine();
      break;
    case Action::kAbort:
      return MemoKeyResult::kAbort;
    case Action::kQuit:
      return MemoKeyResult::kQuit;
    case Action::kHelp:
      return MemoKeyResult::kHelp;
    case Action::kHome:
      Home();
      break;
    case Action::kUp:
      Pressed_UpAr();
      break;
    case Action::kPgUp:
      Pressed_PgUp();
      break;
    case Action::kLeft:
      Left();
      break;
    case Action::kRight:
      Right();
      break;
    case Action::kEnd:
      End();
      break;
    case Action::kDown:
      Pressed_DnAr();
      break;
    case Action::kPgDn:
      Pressed_PgDn();
      break;
    case Action::kIns:
      ToggleInsert();
      break;
    case Action::kDel:
      Delete();
      break;
  }
  KeepCurrentVisible();
  return MemoKeyResult::kContinue;
}

// ---- Typing and the editing keys ----

void MemoEditor::TypeChar(std::string_view typed) {
  if (typed.empty()) return;
  if (typed.size() == 1 && static_cast<uint8_t>(typed[0]) == kUnstorableChar) {
    Beep();
    return;
  }
  if (line_count() == 0) NewLine();
  EditLineNode& line = Current();
  const size_t pos = std::min<size_t>(column_ - 1, line.text.size());
  line.text.insert(pos, typed);
  const size_t after = pos + typed.size();
  column_ = static_cast<int>(after) + 1;
  // Overwrite: the typed character replaces the one it pushed on.
  if (!insert_mode_ && after < line.text.size())
    line.text.erase(after, table::NextCharStart(code_page_, line.text, after) - after);
  if (!table::MemoLineFits(code_page_, line.text, LineWidth())) WordWrap(line.text);
  KeepCurrentVisible();
}

void MemoEditor::Backspace() {
  if (column_ >= 2) {
    EditLineNode& line = Current();
    const size_t end = static_cast<size_t>(column_ - 1);
    if (end <= line.text.size()) {
      const size_t start = table::CharStartBefore(code_page_, line.text, end);
      line.text.erase(start, end - start);
      column_ = static_cast<int>(start) + 1;
    } else {
      --column_;
    }
    LimitColumn();
  } else if (current_ >= 2) {
    Join();
  }
}

void MemoEditor::Enter() {
  if (line_count() == 0) NewLine();
  EditLineNode& line = Current();
  line.end_mark = kHardLineEnd;
  if (insert_mode_) {
    size_t pos = std::min<size_t>(column_ - 1, line.text.size());
    std::string tail = line.text.substr(pos);
    line.text.resize(pos);
    NewLine();
    Current().text = std::move(tail);
  } else if (current_ < line_count()) {
    Find_Line(current_ + 1);
  } else {
    NewLine();
  }
  // The new line's row lies below the window: scroll up one row.
  if (cursor_row() > window_height_) ++top_;
  column_ = 1;
}

void MemoEditor::DeleteLine() {
  if (line_count() < 2) {
    if (line_count() == 0) {
      Beep();
      errors_.Report(kErrorLostEditLine, kLostEditLineText);
      NewLine();  // carry on with one empty line
    }
    current_ = 1;
    lines_.lines[0].text.clear();
    // The cursor stays on the emptied line, so it goes to its start.
    column_ = 1;
    top_ = 1;
    return;
  }
  const int columns = ColumnsBeforeCursor();
  Rel_Line_Mem(current_);
  PlaceCursorAt(columns);
  Show_Lines(top_, line_count());
}

void MemoEditor::Delete() {
  if (line_count() == 0) return;
  EditLineNode& line = Current();
  if (column_ <= static_cast<int>(line.text.size())) {
    const size_t at = static_cast<size_t>(column_ - 1);
    line.text.erase(at, table::NextCharStart(code_page_, line.text, at) - at);
    LimitColumn();
  } else if (current_ < line_count()) {
    Pressed_DnAr();
    column_ = 1;
    Backspace();
  }
}

void MemoEditor::End() { column_ = static_cast<int>(CurrentText().size()) + 1; }

void MemoEditor::Left() {
  if (column_ <= 1) return;
  const std::string& text = CurrentText();
  const size_t at = std::min(static_cast<size_t>(column_ - 1), text.size());
  column_ = at == 0 ? 1 : static_cast<int>(table::CharStartBefore(code_page_, text, at)) + 1;
}

void MemoEditor::Right() {
  const std::string& text = CurrentText();
  if (column_ <= static_cast<int>(text.size()))
    column_ = static_cast<int>(table::NextCharStart(code_page_, text, column_ - 1)) + 1;
}

// Backspace at column 1 of line n >= 2, and Del after the end of a line:
// line n is taken out and its text appended to line n - 1, which takes its
// end mark; the cursor stands at the junction and the result is wrapped.
void MemoEditor::Join() {
  const int32_t n = current_;
  const bool was_last = n == line_count();
  const uint8_t mark = Current().end_mark;
  const std::string text = Current().text;
  DeleteLine();
  if (!was_last) Pressed_UpAr();
  EditLineNode& line = Current();
  line.end_mark = mark;
  column_ = static_cast<int>(line.text.size()) + 1;
  WordWrap(line.text + text);
  LimitColumn();
  KeepCurrentVisible();
}

// ---- Vertical movement ----

// The cursor keeps its screen column from line to line, as far as the
// line it comes to reaches.
void MemoEditor::Pressed_UpAr() {
  if (current_ <= 1) return;
  const int columns = ColumnsBeforeCursor();
  if (!Find_Line(current_ - 1)) {
    errors_.Report(table::kErrorEditorLine, "Pressed_UpAr");
    return;
  }
  if (current_ < top_) top_ = current_;  // the window scrolls down one row
  PlaceCursorAt(columns);
}

void MemoEditor::Pressed_DnAr() {
  if (current_ >= line_count()) return;
  const int columns = ColumnsBeforeCursor();
  if (!Find_Line(current_ + 1)) {
    errors_.Report(table::kErrorEditorLine, "Pressed_DnAr");
    return;
  }
  if (cursor_row() > window_height_) top_ = current_ - window_height_ + 1;  // scroll up
  PlaceCursorAt(columns);
}

void MemoEditor::Pressed_PgDn() {
  if (line_count() == 0) return;
  const int columns = ColumnsBeforeCursor();
  const int32_t target = std::min<int32_t>(top_ + window_height_ - 1, line_count());
  if (!Find_Line(target)) {
    errors_.Report(table::kErrorEditorLine, "Pressed_PgDn");
    return;
  }
  // The former bottom line becomes the top line.
  if (target != top_) Show_Lines(target, line_count());
  PlaceCursorAt(columns);
}

void MemoEditor::Pressed_PgUp() {
  if (current_ <= 1) return;
  const int columns = ColumnsBeforeCursor();
  const int32_t target = std::max<int32_t>(top_ - window_height_ + 1, 1);
  if (!Find_Line(target)) {
    errors_.Report(table::kErrorEditorLine, "Pressed_PgUp");
    return;
  }
  // The former top line becomes the bottom line.
  if (target < top_) Show_Lines(target, line_count());
  PlaceCursorAt(columns);
}

// ---- Line list routines ----

void MemoEditor::ClearLines() {
  lines_.lines.clear();
  current_ = 0;
}

void MemoEditor::NewLine() {
  if (lines_.lines.empty()) {
    lines_.lines.emplace_back();
    current_ = 1;
    return;
  }
  const int32_t after = std::clamp<int32_t>(current_, 0, line_count());
  lines_.lines.insert(lines_.lines.begin() + after, EditLineNode{});
  current_ = after + 1;
}

bool MemoEditor::Find_Line(int32_t n) {
  if (n > line_count()) return false;
  if (n < 1) {
    errors_.Report(table::kErrorEditorLine, "Find_Line");
    return false;
  }
  current_ = n;
  return true;
}

void MemoEditor::Rel_Line_Mem(int32_t n) {
  if (lines_.lines.empty() || !Find_Line(n)) return;
  lines_.lines.erase(lines_.lines.begin() + (n - 1));
  if (lines_.lines.empty()) {
    current_ = 0;
    return;
  }
  if (current_ > line_count()) current_ = line_count();
  if (!Find_Line(current_)) errors_.Report(table::kErrorEditorLine, "Rel_Line_Mem");
}

void MemoEditor::Show_Lines(int32_t a, int32_t b) {
  (void)b;  // the screen always shows the lines from the top line on
  if (lines_.lines.empty()) return;
  a = std::clamp<int32_t>(a, 1, line_count());
  const int32_t current = current_;
  if (!Find_Line(a)) {
    errors_.Report(table::kErrorEditorLine, "Show_Lines");
    return;
  }
  top_ = a;
  current_ = current;
}

void MemoEditor::WordWrap(std::string text) {
  if (line_count() == 0) NewLine();
  const int width = LineWidth();
  std::string w = std::move(text);
  bool wrapped = false;
  const int32_t start = current_;
  while (!table::MemoLineFits(code_page_, w, width)) {
    const size_t k = CutPoint(w);
    carry_ = w.substr(k);
    w.resize(k);
    // Only a trailing blank is left over behind the cursor: nothing moves.
    if (k > static_cast<size_t>(column_) && (carry_.empty() || carry_ == " ")) break;
    wrapped = true;
    EditLineNode& line = Current();
    line.text = w;
    const uint8_t mark = line.end_mark;
    line.end_mark = kSoftLineEnd;
    if (mark == kHardLineEnd) {
      NewLine();  // the hard end moves down with the carried text
    } else if (current_ < line_count()) {
      Find_Line(current_ + 1);
    } else {
      NewLine();
      Current().end_mark = mark;
    }
    w = carry_ + Current().text;
  }
  Current().text = std::move(w);
  if (!wrapped) return;

  if (!Find_Line(start)) errors_.Report(table::kErrorEditorLine, "WordWrap");
  const int length = static_cast<int>(Current().text.size());
  const bool full = table::TextColumns(code_page_, Current().text) == width;
  // The cursor follows the text that moved to the next line; standing just
  // after a full line it stays there.
  if ((length < column_ && !(column_ == length + 1 && full)) || column_ > length + 1) {
    column_ -= length;
    if (!Find_Line(start + 1)) errors_.Report(table::kErrorEditorLine, "WordWrap 2");
  }
  KeepCursorInText();
  if (cursor_row() > window_height_) top_ = current_ + 1 - window_height_;
  Show_Lines(top_, top_ + window_height_ - 1);
}

// Cut after the last blank or hyphen within width + 1 columns, else after
// the last character within width columns; either within the byte limit.
// A first character wider than the line goes alone. (A blank or hyphen is
// one byte, and no byte of a longer character in any code page.)
size_t MemoEditor::CutPoint(std::string_view w) const {
  const int width = LineWidth();
  constexpr size_t kMaxBytes = table::kMaxMemoLineLength;
  int used = 0;
  const size_t within = table::PrefixWithin(code_page_, w, width, kMaxBytes, &used);
  // One more column: the room of a blank or hyphen past the width.
  const size_t within_one_more = within + table::PrefixWithin(code_page_, w.substr(within),
                                                              width + 1 - used, kMaxBytes - within);
  for (size_t p = within_one_more; p >= 1; --p)
    if (IsBreak(w[p - 1])) return p;
  if (within > 0) return within;
  return table::NextCharStart(code_page_, w, 0);
}

// ---- Cursor helpers ----

int MemoEditor::cursor_column() const {
  return table::TextColumns(code_page_, CurrentText(), static_cast<size_t>(column_ - 1)) + 1;
}

int MemoEditor::ColumnsBeforeCursor() const { return cursor_column() - 1; }

void MemoEditor::PlaceCursorAt(int columns) {
  column_ = static_cast<int>(table::PrefixWithin(code_page_, CurrentText(), columns)) + 1;
}

// Within the line, and on the start of a character: deleting a character
// can join bytes that were no character to one (the cursor must not stand
// inside it).
void MemoEditor::LimitColumn() {
  const std::string& text = CurrentText();
  column_ = std::clamp(column_, 1, static_cast<int>(text.size()) + 1);
  if (code_page_.kind() == table::CodePageKind::kSingleByte ||
      column_ > static_cast<int>(text.size()))
    return;
  const std::vector<size_t> starts = table::CharacterStarts(code_page_, text);
  const auto start =
      std::upper_bound(starts.begin(), starts.end(), static_cast<size_t>(column_ - 1));
  column_ = static_cast<int>(*(start - 1)) + 1;
}

// A wrap that carried the cursor's text over more than one line: the cursor
// goes on to the line that now holds its position.
void MemoEditor::KeepCursorInText() {
  while (column_ > static_cast<int>(CurrentText().size()) + 1 && current_ < line_count()) {
    column_ -= static_cast<int>(CurrentText().size());
    ++current_;
  }
  LimitColumn();
}

void MemoEditor::KeepCurrentVisible() {
  if (lines_.lines.empty()) return;
  if (top_ < 1) top_ = 1;
  if (top_ > line_count()) top_ = line_count();
  if (current_ < top_) top_ = current_;
  if (cursor_row() > window_height_) top_ = current_ - window_height_ + 1;
}

}  // namespace viewer
