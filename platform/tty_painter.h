// The bytes that make a terminal show the cell grid.
//
// The pure half of the terminal back end (tty_terminal.cpp does the I/O):
// how a cell's attribute maps to terminal colours and flags, and a painter that
// remembers what the terminal shows (a shadow of its cells, the current
// attributes, the cursor's position, visibility and shape) and appends to an
// output string only what changed. Capabilities are terminfo strings, given
// in a TermCaps so tests can use readable ones ("<cup %p1%d %p2%d>"); the
// painter expands them with tiparm and never touches a terminal itself.
#ifndef PLATFORM_TTY_PAINTER_H_
#define PLATFORM_TTY_PAINTER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal_charset.h"

namespace platform {

// What a terminal can show of the 16 colours (platform/screen.h).
enum class ColourDepth {
  kMonochrome,  // no colours: reverse video, bold and blink only
  kEight,       // 8 colours: the bright ones are bold
  kSixteen,     // 16 colours or more: terminal colours 8-15 are the bright ones
};

// `colours` is the terminal's colour count (terminfo "colors"; negative when
// it has none); `no_color` the value of NO_COLOR (nullptr when unset). A
// non-empty NO_COLOR or fewer than 8 colours give kMonochrome.
ColourDepth ChooseColourDepth(int colours, const char* no_color);

// The terminal colour (ANSI order: 0 black, 1 red, 2 green, 3 yellow,
// 4 blue, ...) of a colour number 0-7 (0 black, 1 blue, 2 green, 3 cyan,
// 4 red, ...): 0, 4, 2, 6, 1, 5, 3, 7. The map is its own inverse.
constexpr int TerminalColour(int colour) {
  constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[colour & 7];
}

// How one attribute is drawn.
struct TermStyle {
  int foreground = -1;  // terminal colour number; -1: the terminal's default
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TermStyle&) const = default;
};

// Colour: the mapped foreground (bright: 8 + the colour with 16 colours,
// else the colour and bold) and background; blink from bit 7.
// Monochrome: default colours; reverse video for a background other than
// black, bold for a bright foreground, blink kept.
TermStyle StyleForAttr(uint8_t attr, ColourDepth depth);

// The capabilities the painter uses, as terminfo strings (empty: absent).
struct TermCaps {
  std::string clear;  // clear the screen and home the cursor
  std::string cup;    // move to %p1 row, %p2 column (0-based)
  std::string sgr0;   // all attributes off, default colours
  std::string bold, blink, rev;
  std::string setaf, setab;  // ANSI colours
  std::string setf, setb;    // colours in colour-number order, used when setaf is absent
  std::string civis, cnorm;  // hide, show the cursor
  std::string rmam, smam;    // automatic margins off, on
  // Cursor shapes: overwrite (underline), insert (block), back to the
  // terminal's own; all empty when the terminal has none.
  std::string cursor_underline, cursor_insert, cursor_reset;
  // The terminal's line-drawing set: on, off, and the pairs of acsc (a
  // character of the VT100 set, the terminal's own for it: "qqxxll...").
  // Used only when `charset` is not UTF-8.
  std::string smacs, rmacs, acsc;
  // The character set of the locale: what each cell's character is sent in.
  TerminalCharset charset;
  bool wraps_at_margin = false;  // am: writing the last column wraps
  bool deferred_wrap = false;    // xenl: ... but only at the next character
  ColourDepth depth = ColourDepth::kSixteen;
  // Direct colour (terminfo RGB, or more than 256 colours): setaf and setab
  // take a 24-bit red-green-blue value for every number past the first 8,
  // so the light colours are sent as the red-green-blue values below.
  bool direct_colour = false;
};

// The red-green-blue value (0xRRGGBB) of light colour 8-15 (ANSI
// order: 8 dark grey 0x555555, 9 light red 0xFF5555, ... 15 white 0xFFFFFF).
int BrightRgb(int terminal_colour);

// A terminfo string without its padding specifications ("$<5>", "$<2*/>"):
// the delays slow terminals needed, which terminals today ignore, and which
// tiparm leaves in.
std::string StripPadding(std::string_view cap);

// The capabilities of the terminal loaded by setupterm(). `term` is the
// TERM name (for the cursor shapes of terminals whose entry lacks Ss), and
// `no_color` the value of NO_COLOR.
TermCaps LoadTermCaps(const char* term, const char* no_color);

// The error when the terminal is smaller than 80 x 25 at start ("this
// program needs a terminal of at least 80 x 25; this one is 70 x 20").
std::string TooSmallMessage(int columns, int rows);
// The shorter line shown instead of the screen in a terminal that shrank
// below 80 x 25 ("Enlarge the terminal to at least 80 x 25 (now 70 x 20)").
std::string TooSmallNotice(int columns, int rows);

class TtyPainter {
 public:
  // The terminal is `columns` x `rows` (at least 80 x 25 when painting).
  TtyPainter(TermCaps caps, int columns, int rows);

  const TermCaps& caps() const { return caps_; }

  // The start: automatic margins off, the screen cleared. Forgets what the
  // terminal showed, so the next Paint draws every cell.
  void Start(std::string* out);
  // Appends what makes the terminal show `grid`, cells and cursor; only
  // cells that differ from what it shows are sent. Nothing while TooSmall().
  void Paint(const Grid& grid, std::string* out);
  // After a change of size (or anything else that may have changed the
  // screen behind our back): clears the screen and forgets what it showed.
  // A terminal smaller than 80 x 25 gets TooSmallNotice at the top left.
  void Resize(int columns, int rows, std::string* out);
  // True when the terminal is smaller than 80 x 25; Paint then sends nothing.
  bool TooSmall() const { return columns_ < kColumns || rows_ < kRows; }
  // The end: attributes reset, cursor shape reset, cursor shown at
  // `cursor`, automatic margins back on. The cells stay as they are.
  void Finish(const Cursor& cursor, std::string* out);
  // What to send from a signal handler (prepared in advance, since the
  // handler may not format): as Finish, with the cursor at the start of the
  // line below the 25 rows.
  std::string EmergencyRestore() const;

  // Forgets what the terminal shows (it may have been changed behind our
  // back); the next Paint draws everything.
  void Invalidate();

 private:
  // Each appends to *out.
  void MoveTo(int x, int y, const Grid& grid, std::string* out);
  void SetPen(const TermStyle& style, std::string* out);
  // Sends `shown`, what the cell `cell` at (x, y) shows (Grid::ShownAt).
  void PutCell(int x, int y, Cell cell, char32_t shown, std::string* out);
  // Appends `shown` in the terminal's character set: as it is, through the
  // line-drawing set, or as "?" (and a blank after it for a wide one).
  void AppendShown(char32_t shown, std::string* out);
  // Turns the line-drawing set on or off when it may not be so already.
  void LineDrawing(bool on, std::string* out);
  // After sgr0, which may or may not turn the line-drawing set off.
  void ForgetLineDrawing() { line_drawing_.reset(); }
  void SetCursorShape(CursorShape shape, std::string* out);
  std::string Cup(int row, int column) const;
  std::string Colour(const std::string& cap, const std::string& pc_ordered_cap, int colour) const;

  TermCaps caps_;
  int columns_, rows_;
  std::array<std::array<Cell, kColumns>, kRows> shadow_{};  // what the terminal shows
  bool shadow_valid_ = false;
  std::optional<TermStyle> pen_;       // the terminal's current attributes; nothing: unknown
  int cursor_x_ = -1, cursor_y_ = -1;  // the terminal cursor; -1: unknown
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
  bool shape_changed_ = false;        // a shape was sent, so it must be reset at the end
  bool margins_off_ = false;          // rmam was sent
  std::optional<bool> line_drawing_;  // the line-drawing set is on; nothing: unknown
};

}  // namespace platform

#endif  // PLATFORM_TTY_PAINTER_H_
