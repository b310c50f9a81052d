/*
 * Turns BASIC-style print, cursor and prompt calls into cells of the session's grid, keeping its
 * own 1-based row and column and copying them to the grid's 0-based cursor after each move.
 * Printed characters of both kinds, bytes and code points, end in PutChar, which takes a pending
 * wrap first and then writes one cell. Prompts read through NextKey, which empties queued soft-key
 * text before asking the session, and echo on the same path as printing. The key line is drawn
 * straight into the grid, so it leaves cursor and colour alone.
 */
#include "platform/basic_console.h"

#include <algorithm>

#include "platform/char_width.h"
#include "platform/cp437.h"

namespace platform {

BasicConsole::BasicConsole(Session& session) : session_(session) { SyncCursor(); }

void BasicConsole::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  SyncCursor();
}

bool BasicConsole::Color(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) return false;
  attr_ = MakeAttr(foreground, background);
  return true;
}

void BasicConsole::Cls() {
  Grid& grid = session_.grid();
  int last_row = key_line_on_ ? kTextRows : kRows;
  grid.Fill(Rect{0, 0, kColumns - 1, last_row - 1}, Cell{U' ', attr_});
  if (key_line_on_) DrawKeyLine();
  Locate(1, 1);
}

// Column 81 stands for a full row whose wrap is still pending; the grid has no such cell, so the
// visible cursor waits on x = 79.
void BasicConsole::SyncCursor() {
  Cursor& cursor = session_.grid().cursor();
  cursor.x = std::min(column_, kColumns) - 1;
  cursor.y = row_ - 1;
}

void BasicConsole::ScrollText() {
  session_.grid().ScrollUp(Rect{0, 0, kColumns - 1, kTextRows - 1}, Cell{U' ', attr_});
}

// The test is >= because Locate can put the cursor on row 25: a line ended there also scrolls the
// text area and continues on row 24.
void BasicConsole::NewLine() {
  column_ = 1;
  if (row_ >= kTextRows) {
    ScrollText();
    row_ = kTextRows;
  } else {
    ++row_;
  }
  SyncCursor();
}

void BasicConsole::WrapIfPending() {
  if (column_ > kColumns) NewLine();
}

void BasicConsole::PutGlyph(uint8_t code) { PutChar(Cp437ToUnicode(code)); }

// The wrap comes before the write, not after it, so 80 characters followed by NewLine end one line
// and leave no empty row.
void BasicConsole::PutChar(char32_t ch) {
  WrapIfPending();
  session_.grid().Set(column_ - 1, row_ - 1, Cell{ch, attr_});
  ++column_;
  SyncCursor();
}

void BasicConsole::Print(std::string_view text) {
  for (char c : text) {
    // The cast keeps bytes from 128 up positive where char is signed, so they do not count as
    // control codes.
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte == 7) {
      Bell();
    } else {
      PutGlyph(byte < 32 || byte == 127 ? kNeutralGlyph : byte);
    }
  }
}

void BasicConsole::PrintText(std::string_view text) {
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    PutGlyph(byte < 32 || byte == 127 ? kNeutralGlyph : byte);
  }
}

void BasicConsole::PrintChars(std::u32string_view text) {
  for (char32_t ch : text) {
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
      PutGlyph(kNeutralGlyph);
      continue;
    }
    const int columns = CharColumns(ch);
    if (columns == 0) continue;  // a cell cannot show it alone
    if (columns == 2) {
      // At column 80 the blank fills the last cell and leaves the wrap pending, so both halves
      // land in columns 1 and 2 of the next row.
      if (column_ == kColumns) PutChar(U' ');  // never cut by the right edge
      PutChar(ch);
      // The second cell holds a marker instead of a character, written by the shared PutChar
      // below.
      ch = kWideContinuation;
    }
    PutChar(ch);
  }
}

std::string BasicConsole::NumberText(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
}

std::string BasicConsole::PrintForm(long value) { return NumberText(value) + " "; }

void BasicConsole::PrintNumber(long value) { Print(PrintForm(value)); }

void BasicConsole::NextZone() {
  // A pending wrap is taken first, so after a full row the zone is counted from column 1 of the
  // next one and the cursor goes to column 15.
  WrapIfPending();
  if (column_ >= kLastZoneColumn) {
    NewLine();
    return;
  }
  // Integer division finds the current zone: column 16 gives (15 / 14 + 1) * 14 + 1 = 29. A cursor
  // already on a zone start still moves on, from 15 to 29.
  column_ = ((column_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  SyncCursor();
}

void BasicConsole::Bell() { session_.Bell(); }

void BasicConsole::SetSoftKey(int key, std::string_view text) {
  if (key < 1 || key > 10) return;
  soft_keys_[key - 1] = std::string(text);
  if (key_line_on_) DrawKeyLine();
}

void BasicConsole::ShowKeyLine(int foreground, int background) {
  key_line_on_ = true;
  key_foreground_ = foreground;
  key_background_ = background;
  DrawKeyLine();
}

void BasicConsole::HideKeyLine() {
  key_line_on_ = false;
  session_.grid().Fill(Rect{0, kKeyLineRow - 1, kColumns - 1, kKeyLineRow - 1}, Cell{U' ', attr_});
}

// Each key takes eight cells: digit, six text cells, blank. Key 10 starts at x = 72 and its text
// ends at x = 78, so its blank is left out and column 80 stays untouched.
void BasicConsole::DrawKeyLine() {
  Grid& grid = session_.grid();
  const uint8_t normal = MakeAttr(key_foreground_, key_background_);
  // The exchanged background loses blink and brightness: foreground 15 becomes background 7, and
  // 31 does too.
  const uint8_t exchanged = MakeAttr(key_background_ % 8, (key_foreground_ % 16) % 8);
  const int y = kKeyLineRow - 1;
  for (int k = 1; k <= 10; ++k) {
    int digit_x = 8 * k - 8;  // column 8k - 7, 0-based
    grid.Set(digit_x, y, Cell{static_cast<char32_t>('0' + k % 10), normal});
    const std::string& text = soft_keys_[k - 1];
    for (int i = 0; i < 6; ++i) {
      uint8_t ch = ' ';
      if (i < static_cast<int>(text.size())) {
        ch = static_cast<uint8_t>(text[i]);
        if (ch == 13) {
          // The carriage return ends what is shown.
          for (int j = i; j < 6; ++j) grid.Set(digit_x + 1 + j, y, Cell{U' ', exchanged});
          break;
        }
        if (ch < 32 || ch == 127) ch = kNeutralGlyph;
      }
      grid.Set(digit_x + 1 + i, y, Cell{Cp437ToUnicode(ch), exchanged});
    }
    if (k < 10) grid.Set(digit_x + 7, y, Cell{U' ', normal});
  }
}

Key BasicConsole::NextKey() {
  if (!typing_.empty()) {
    const uint8_t code = typing_.front();
    typing_.pop_front();
    // Below 128 the byte is the key (13 is Enter); above, a CP437 character.
    return Key::Char(code < 128 ? char32_t{code} : Cp437ToUnicode(code));
  }
  return session_.ReadKey();
}

// The closing quote and the comma may be missing: find then gives npos, and substr runs to the end
// of the text. Whatever follows a closing quote is dropped.
std::string BasicConsole::ApplyEntryRules(std::string_view typed) {
  size_t start = 0;
  while (start < typed.size() && (typed[start] == ' ' || typed[start] == '\t')) ++start;
  std::string_view rest = typed.substr(start);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    size_t close = rest.find('"');
    return std::string(rest.substr(0, close));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

std::optional<long> BasicConsole::ParseWholeNumber(std::string_view entry, long min, long max) {
  size_t i = 0;
  while (i < entry.size() && entry[i] == ' ') ++i;
  size_t end = entry.size();
  while (end > i && entry[end - 1] == ' ') --end;
  // A blank entry is 0 even when min..max does not contain 0, because this return comes before the
  // range check.
  if (i == end) return 0;
  bool negative = false;
  if (entry[i] == '+' || entry[i] == '-') {
    negative = entry[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  long value = 0;
  for (; i < end; ++i) {
    char c = entry[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit also keeps the value from overflowing: it never exceeds 1000000 *
    // 10 + 9, however many digits follow.
    if (value > 1000000) return std::nullopt;  // far out of any range asked for
  }
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Keys are handled one at a time until Enter. Each accepted character adds one byte to the entry
// and one cell to the row, which is what lets backspace undo both by one.
std::string BasicConsole::InputLine(std::string_view prompt, int last_column) {
  Print(prompt);
  Print("? ");
  // If the prompt ends exactly in column 80, the entry must start on the next row before the room
  // is measured.
  WrapIfPending();
  std::string typed;
  // The entry stays on the prompt's row, within `last_column`; the cursor
  // may stand one column behind it.
  last_column = std::clamp(last_column, 1, kColumns);
  // With `last_column` below 80 that column can be filled: from column 6 to 44 there is room for
  // 44 - 6 + 1 = 39. At 80 the last cell stays free, so no wrap becomes pending and backspace
  // never has to go back a row.
  const size_t room = last_column >= column_
                          ? static_cast<size_t>(last_column - column_ + (last_column < kColumns))
                          : 0;
  while (true) {
    Key key = NextKey();
    if (key.extended()) {
      if (key.scan >= scan::kF1 && key.scan <= scan::kF10) {
        const std::string& text = soft_keys_[key.scan - scan::kF1];
        // The text goes in front of what is still queued, so it is typed before any remaining
        // soft-key characters.
        typing_.insert(typing_.begin(), text.begin(), text.end());
      }
      continue;
    }
    if (key.code == ch::kCtrlC) End(0);
    if (key.code == ch::kEnter) break;
    if (key.code == ch::kBackspace || key.code == 127) {
      if (!typed.empty()) {
        typed.pop_back();
        --column_;
        session_.grid().Set(column_ - 1, row_ - 1, Cell{U' ', attr_});
        SyncCursor();
      }
      continue;
    }
    if (key.code < 32 || key.code == 127) continue;  // other control keys do nothing here
    const std::optional<uint8_t> code = TypedCp437(key.code);
    if (!code) {
      Bell();  // a character code page 437 lacks
      continue;
    }
    // A full entry drops further characters silently but still obeys Enter and backspace.
    if (typed.size() >= room) continue;
    typed.push_back(static_cast<char>(*code));
    PutGlyph(*code);
  }
  NewLine();
  // The raw length is kept because the rules may shorten the entry: "AB,C" returns "AB" but covers
  // four cells, and InputWholeNumber must blank all of them.
  last_typed_length_ = typed.size();
  return ApplyEntryRules(typed);
}

long BasicConsole::InputWholeNumber(std::string_view prompt, bool redo_message, long max) {
  while (true) {
    const int start_row = row_;
    const int start_column = column_;
    std::string entry = InputLine(prompt);
    if (std::optional<long> value = ParseWholeNumber(entry, kWholeNumberMin, max)) return *value;
    if (redo_message) {
      Print("?Redo from start");
      NewLine();
      continue;
    }
    // Blank the question and the entry and ask again in the same place. If
    // ending the entry scrolled the screen, the question moved up a row.
    int row = start_row == kTextRows && row_ == kTextRows ? kTextRows - 1 : start_row;
    Locate(row, start_column);
    std::string blanks(prompt.size() + 2 + last_typed_length_, ' ');
    // The blanks stop at column 80, so they cannot spill onto the next row; a wrap left pending is
    // cancelled by the Locate that follows.
    Print(blanks.substr(0, static_cast<size_t>(kColumns - start_column + 1)));
    Locate(row, start_column);
  }
}

void BasicConsole::End(int status, std::string_view note) {
  attr_ = MakeAttr(7, 0);
  Locate(kTextRows, 1);
  session_.Exit(status, note);
}

}  // namespace platform
