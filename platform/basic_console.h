// A BASIC-style console on the cell screen: LOCATE, COLOR, CLS, PRINT with
// its semicolon and comma forms, line INPUT after a prompt, and the ten
// programmable function keys with their label line on row 25.
//
// Screen model: rows 1-24 are the text area and row 25 is the key line.
// Printing past column 80 wraps to the next row; ending a line on row 24
// (or wrapping off it) scrolls rows 1-24 up by one while row 25 stays. The
// terminal itself never wraps or scrolls: everything happens in the grid.
//
// Texts come in two kinds. Program texts (Print) may carry the bell (7),
// which rings and is not shown, and CP437 graphics such as box lines. Texts
// from files or the keyboard (PrintText) show every control code (below 32,
// and 127) as a neutral glyph, so nothing foreign reaches the terminal as a
// control and no foreign text rings the bell.
//
// Input ends the program in two ways that never return to the caller:
// Ctrl-C (key code 3) ends it at once with status 0, and the end of input
// (standard input closed, key script exhausted) runs the session's
// OnInputEnd hook and exits (status 3 headless).
#ifndef PLATFORM_BASIC_CONSOLE_H_
#define PLATFORM_BASIC_CONSOLE_H_

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/session.h"

namespace platform {

// The glyph shown for a control code in a foreign text (CP437 250, a small
// centred dot).
constexpr uint8_t kNeutralGlyph = 250;

// Rows of the text area and the key line.
constexpr int kTextRows = 24;
constexpr int kKeyLineRow = 25;

// Columns where the 14-column print zones start.
constexpr int kZoneWidth = 14;
constexpr int kLastZoneColumn = 57;

// The range of a whole number typed at InputWholeNumber (BASIC's integer
// range); entries outside it are overflow and asked again.
constexpr long kWholeNumberMin = -32768;
constexpr long kWholeNumberMax = 32767;

class BasicConsole {
 public:
  // `session` must outlive the console. The colour starts as 7 on 0 and the
  // key line is off.
  explicit BasicConsole(Session& session);
  BasicConsole(const BasicConsole&) = delete;
  BasicConsole& operator=(const BasicConsole&) = delete;

  Session& session() { return session_; }
  const Grid& grid() const { return session_.grid(); }

  // LOCATE: moves the cursor to (row, column), both 1-based. Values outside
  // rows 1-25 and columns 1-80 are clamped into them.
  void Locate(int row, int column);
  int Row() const { return row_; }
  // 1-80; 81 right after a character was put in column 80 (the wrap to the
  // next row is taken when the next character comes).
  int Column() const { return column_; }

  // COLOR: foreground 0-31 (16 and up blink), background 0-15 (taken mod 8).
  // Returns false and changes nothing when either is out of range.
  [[nodiscard]] bool Color(int foreground, int background);
  uint8_t Attr() const { return attr_; }

  // CLS: clears rows 1-24 (all 25 rows while the key line is off) in the
  // current colour and puts the cursor at (1, 1); a key line that is on is
  // drawn again.
  void Cls();

  // PRINT of program text at the cursor (the semicolon form: the cursor stays
  // behind the text). The bell rings; every other byte is drawn as its CP437
  // glyph, control codes as kNeutralGlyph.
  void Print(std::string_view text);
  // PRINT of a text from a file or the keyboard: control codes (below 32,
  // and 127) show as kNeutralGlyph, nothing rings.
  void PrintText(std::string_view text);
  // PrintText of characters given as code points (text that is no CP437),
  // laid out by their widths (platform/char_width.h): a wide character
  // takes two cells and goes to the next row rather than be cut at column
  // 80, a zero-width one is dropped, control characters show as
  // kNeutralGlyph.
  void PrintChars(std::u32string_view text);
  // PRINT of a number in the plain print form: " 5 ", "-3 ".
  void PrintNumber(long value);
  // The end of a PRINT line: column 1 of the next row, scrolling at row 24.
  void NewLine();
  // The comma of a PRINT list: the next 14-column zone (1, 15, 29, 43, 57);
  // from the last zone, column 1 of the next row.
  void NextZone();
  // Rings the terminal bell.
  void Bell();

  // STR$: the text form of a number, a sign position then the digits (" 68",
  // "-3").
  static std::string NumberText(long value);
  // The plain print form: the text form and one trailing blank (" 5 ").
  static std::string PrintForm(long value);

  // KEY n, text: function key `key` (1-10) types `text` at every prompt; a
  // carriage return (13) in it is Enter.
  void SetSoftKey(int key, std::string_view text);
  // KEY ON: shows the key line on row 25 in the colours given: for each key
  // the digit ("1".."9", "0") in the colours, the first 6 characters of its
  // text (without the carriage return) with foreground and background
  // exchanged, then a blank; columns 1-79.
  void ShowKeyLine(int foreground, int background);
  void HideKeyLine();

  // Line INPUT: prints `prompt` and "? " at the cursor, reads one line and
  // ends it (cursor to column 1 of the next row). Returns the entry by the
  // keyboard rules: leading blanks and tabs dropped; an entry that starts
  // with a double quote runs to the closing one (or the end); otherwise it
  // ends before the first comma; trailing blanks are kept. Backspace (8, or
  // 127 as some terminals send it) edits;
  // the entry is limited to what fits on the row; a typed character code
  // page 437 lacks rings the bell and is not taken. Function keys type their
  // texts; keys typed ahead stay for the next prompt. The entry may run up
  // to `last_column` (at most 80, the end of the row).
  std::string InputLine(std::string_view prompt, int last_column = kColumns);

  // INPUT of a whole number: like InputLine; an empty entry is 0. A
  // non-number, a fraction or a value outside kWholeNumberMin..`max` asks
  // the same question again: with `redo_message`, "?Redo from start" is
  // printed on the next line and the prompt follows on the line after;
  // otherwise the prompt and the entry are blanked and asked again in place.
  long InputWholeNumber(std::string_view prompt, bool redo_message, long max = kWholeNumberMax);

  // The whole number an entry stands for (sign, digits, blanks around), or
  // nothing for a non-number, a fraction or a value outside min..max. An
  // empty or blank entry is 0.
  static std::optional<long> ParseWholeNumber(std::string_view entry, long min, long max);

  // The keyboard rules of InputLine applied to a typed line.
  static std::string ApplyEntryRules(std::string_view typed);

  // Ends the program: cursor to (24, 1), colours reset, terminal restored,
  // `note` (if any) on standard error, exit with `status`.
  [[noreturn]] void End(int status, std::string_view note = {});

 private:
  void PutGlyph(uint8_t code);  // a CP437 code
  void PutChar(char32_t ch);
  void WrapIfPending();
  void ScrollText();
  void SyncCursor();
  void DrawKeyLine();
  // The next key, from the soft-key text being typed or the session.
  Key NextKey();

  Session& session_;
  int row_ = 1;
  int column_ = 1;
  uint8_t attr_ = MakeAttr(7, 0);
  std::array<std::string, 10> soft_keys_;
  bool key_line_on_ = false;
  int key_foreground_ = 7;
  int key_background_ = 0;
  std::deque<uint8_t> typing_;    // soft-key characters still to be typed
  size_t last_typed_length_ = 0;  // length of the last line typed, before the rules
};

}  // namespace platform

#endif  // PLATFORM_BASIC_CONSOLE_H_
