// The memo editor's model: a memo text as a list of lines with a cursor,
// edited with insert and overwrite typing, word wrap at the line width, line
// splitting and joining, line deletion, cursor movement and paging.
//
// The editor edits a table::MemoLines in place (the list the memo file code
// reads a memo into and writes from) and keeps its own state beside it: the
// current line, the top line of the window, the cursor column, the carry text
// of the last wrap, insert mode. It draws nothing: the screen code
// (memo_screen.h) shows lines top_line() .. top_line() + window height - 1 and
// puts the cursor at (cursor_column(), cursor_row()) after every key.
//
// The text is edited in characters of the memo's code page: the cursor
// steps over a character, and typing, deleting, wrapping, splitting and
// joining never cut one in two. The line's bytes are what the memo file
// holds: a typed character is stored as its bytes in the code page, and a
// byte that is no character (shown as U+FFFD) is kept unless it is deleted,
// as a character of its own. Wrapping and the cursor's place on the screen
// go by screen columns (a CJK character takes two, platform/char_width.h).
//
// Lines are numbered from 1; line numbers are 32-bit. The wrap width is the
// list's line_width, limited to 1 .. 252 columns. After a wrap every line it
// touched takes at most width columns, or width + 1 when its last character
// is a blank or a hyphen, and at most 255 bytes (table::MemoLineFits), so a
// line of characters of several bytes may wrap before the width; a lone
// character wider than the width is a line of its own. Inconsistencies of the line list are
// reported to the error sink with code 710 and the name of the routine ("Find_Line", ...), and a
// Ctrl-Y on a list without lines with a beep and code 750; the editor then
// carries on with the state it has.
#ifndef VIEWER_MEMO_EDITOR_H_
#define VIEWER_MEMO_EDITOR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "table/code_page.h"
#include "table/error_sink.h"
#include "table/memo_lines.h"

namespace viewer {

// One line of the memo: its text and its end mark (0Dh hard, 8Dh soft).
using EditLineNode = table::MemoLine;

// Rows of the edit area, and so of one page.
constexpr int kMemoWindowHeight = 22;

// Error codes of the editor.
constexpr int kErrorLostEditLine = 750;
constexpr std::string_view kLostEditLineText = "Lost track of edit line";

// What the key loop does after a key.
enum class MemoKeyResult {
  kContinue,  // go on editing
  kHelp,      // show the help box, then go on
  kQuit,      // Ctrl-End (or Ctrl-W): leave, keeping the text
  kAbort,     // ESC: leave, dropping the edit
};

class MemoEditor {
 public:
  // `lines` and `errors` must outlive the editor. `beep` sounds the beep of a
  // refused key (may be empty). The editor starts with no current line; call
  // Start before editing.
  MemoEditor(table::MemoLines& lines, table::ErrorSink& errors,
             std::function<void()> beep = nullptr, int window_height = kMemoWindowHeight);
  MemoEditor(const MemoEditor&) = delete;
  MemoEditor& operator=(const MemoEditor&) = delete;

  // Gets ready to edit: insert mode on, cursor at column 1 of line 1 (an
  // empty line is made for an empty list), line 1 at the top of the window,
  // carry text empty.
  void Start();

  // Handles one key as the editor's key table says: a character of code 32
  // or more is typed; control codes and extended keys act (Backspace, Enter,
  // Ctrl-Y, Home, End, arrows, PgUp, PgDn, Ins, Del); others do nothing.
  MemoKeyResult HandleKey(platform::Key key);

  // The code page of the memo's text (code page 437 unless set): a typed
  // character is stored as its bytes there, one it lacks beeps. Single-byte
  // and UTF-8 memos are edited; in a double-byte memo (cp932, cp936, cp949,
  // cp950) the keys that would change the text beep and change nothing.
  // `page` is copied.
  void set_code_page(const table::CodePage& page) { code_page_ = page; }
  bool editable() const { return code_page_.kind() != table::CodePageKind::kDoubleByte; }

  // Editing operations behind the keys. TypeChar takes the bytes of one
  // character in the code page.
  void TypeChar(std::string_view typed);
  void Backspace();
  void Enter();
  void DeleteLine();  // Ctrl-Y
  void Delete();      // Del
  void Home() { column_ = 1; }
  void End();
  void Left();
  void Right();
  void ToggleInsert() { insert_mode_ = !insert_mode_; }

  // Vertical movement.
  void Pressed_UpAr();
  void Pressed_DnAr();
  void Pressed_PgUp();
  void Pressed_PgDn();

  // Line list routines, also used to build a list line by line.
  // Frees every line; no current line, line count 0.
  void ClearLines();
  // Inserts an empty line (hard end) after the current line, or the first
  // line of an empty list; it becomes the current line.
  void NewLine();
  // Makes line n current. False (without a report) when n is beyond the
  // last line; false with a 710 report when n is below 1.
  bool Find_Line(int32_t n);
  // Removes line n; the line that follows it (or the new last line) becomes
  // current. Nothing for an empty list or a line that does not exist.
  void Rel_Line_Mem(int32_t n);
  // Re-flows the paragraph from the current line on, starting from `text`
  // as the current line's new text.
  void WordWrap(std::string text);
  // Makes line a the top line of the window (limited to the line count).
  void Show_Lines(int32_t a, int32_t b);
  // The size of the text in the memo file: lines + 2 each, plus 1.
  int64_t TextSize() const { return lines_.TextSize(); }

  // State for the screen and for tests.
  const table::MemoLines& lines() const { return lines_; }
  int32_t line_count() const { return static_cast<int32_t>(lines_.lines.size()); }
  int32_t current_line() const { return current_; }
  int32_t top_line() const { return top_; }
  // The cursor's screen column in the current line, 1-based (the columns of
  // the characters before it, plus 1).
  int cursor_column() const;
  // The window row of the current line, 1-based.
  int cursor_row() const { return current_ - top_ + 1; }
  int window_height() const { return window_height_; }
  bool insert_mode() const { return insert_mode_; }
  void set_insert_mode(bool on) { insert_mode_ = on; }
  const std::string& carry_text() const { return carry_; }
  // Where the cursor stands in the current line's bytes, 1-based (the
  // text's size + 1 after its end).
  int cursor_byte() const { return column_; }
  // The wrap width: the list's line_width limited to 1 .. 252.
  int LineWidth() const;
  // The text of the current line ("" without one).
  const std::string& CurrentText() const;

  // Implementation details.
 private:
  EditLineNode& Current();
  void Join();
  size_t CutPoint(std::string_view w) const;
  int ColumnsBeforeCursor() const;
  void PlaceCursorAt(int columns);
  void LimitColumn();
  void KeepCursorInText();
  void KeepCurrentVisible();
  void Beep();

  table::MemoLines& lines_;
  table::ErrorSink& errors_;
  std::function<void()> beep_;
  int window_height_;
  int32_t current_ = 0;  // 1-based current line number; 0 without lines
  int32_t top_ = 0;      // number of the line on window row 1
  // The cursor stands before byte column_ (1-based) of the current line,
  // at the start of a character, or after its end (text size + 1).
  int column_ = 1;
  table::CodePage code_page_;
  std::string carry_;  // tail that the last wrap moved to the next line
  bool insert_mode_ = true;
};

}  // namespace viewer

#endif  // VIEWER_MEMO_EDITOR_H_
