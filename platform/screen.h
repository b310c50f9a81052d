// The text screen as a grid of cells.
//
// A `Grid` holds the 80 x 25 cells that the programs write: each cell is a
// Unicode character (a code point) and a colour attribute byte. It also holds
// the cursor (position, visibility, shape). The programs' own texts and
// frames are code page 437 bytes; the writers (text_writer.h,
// basic_console.h) turn them into code points as they write, so a cell never
// holds a CP437 code.
//
// Colour numbers, wherever the programs name a colour: 0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, and 8-15 the
// light forms of those (8 dark grey ... 15 white); 16-31 are 0-15 blinking.
// Only 0-7 can be backgrounds.
// Coordinates here are absolute and 0-based (x = column, y = row); the
// 1-based and window-relative positions of the programs are converted by the
// writers built on top (text_writer.h, basic_console.h). Writes outside the
// grid are clipped, never fatal.
#ifndef PLATFORM_SCREEN_H_
#define PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr uint8_t kBlinkBit = 0x80;

// Builds an attribute from colour numbers. A foreground of 16 or more
// blinks; the background is taken mod 8.
constexpr uint8_t MakeAttr(int foreground, int background) {
  return static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                              (foreground >= 16 ? kBlinkBit : 0));
}
constexpr int AttrForeground(uint8_t attr) { return attr & 0x0F; }
constexpr int AttrBackground(uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool AttrBlinks(uint8_t attr) { return (attr & kBlinkBit) != 0; }

struct Cell {
  char32_t ch = U' ';  // the character shown, a Unicode code point
  uint8_t attr = MakeAttr(7, 0);

  constexpr Cell() = default;
  constexpr Cell(char32_t character, uint8_t attribute) : ch(character), attr(attribute) {}
  // Only a char32_t makes a cell: a CP437 code (or any other byte) taken as
  // a code point would show the wrong glyph above 127, so it must go through
  // Cp437ToUnicode (platform/cp437.h) first.
  template <typename T>
  Cell(T, uint8_t) = delete;

  bool operator==(const Cell&) const = default;
};

// The cell right of a wide character (one two columns wide, see
// platform/char_width.h) holds this in place of a character: the wide
// character covers it. It is no code point (they end at U+10FFFF).
constexpr char32_t kWideContinuation = 0x110000;

// Light grey blank on black: the screen after a mode set.
constexpr Cell kBlankCell{U' ', MakeAttr(7, 0)};

enum class CursorShape { kUnderline, kHalfBlock };  // overwrite and insert shapes

struct Cursor {
  int x = 0;
  int y = 0;
  bool visible = true;
  CursorShape shape = CursorShape::kUnderline;
  bool operator==(const Cursor&) const = default;
};

// An inclusive rectangle in absolute 0-based coordinates.
struct Rect {
  int x1 = 0, y1 = 0, x2 = kColumns - 1, y2 = kRows - 1;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

class Grid {
 public:
  Grid() { Fill(Rect{}, kBlankCell); }

  // The cell at (x, y); out-of-range reads give kBlankCell.
  Cell At(int x, int y) const;
  // Writes one cell; out of range is ignored. A wide character is written
  // as two cells, the character and then kWideContinuation to its right.
  // A write over one half of a wide character blanks the other half (in
  // its own attribute), so no half is left alone: Set, Fill, Paste and
  // ScrollUp all keep that.
  void Set(int x, int y, Cell cell);
  // Writes `chars`, each one column wide (below kFirstNotNarrow), from
  // (x, y) rightwards in `attr`, clipped to the grid: what Set of each in
  // turn would leave, with the pairs checked only at the two ends.
  void SetNarrow(int x, int y, std::u32string_view chars, uint8_t attr);
  // Changes only the attribute of a cell.
  void SetAttr(int x, int y, uint8_t attr);
  // Fills the rectangle (clipped to the grid).
  void Fill(const Rect& rect, Cell cell);
  // Cells of the rectangle, rows top to bottom, each left to right.
  std::vector<Cell> Copy(const Rect& rect) const;
  // Puts back cells taken by Copy of a rectangle of the same size.
  void Paste(const Rect& rect, const std::vector<Cell>& cells);
  // Moves the rows of the rectangle up by one, filling the bottom row.
  void ScrollUp(const Rect& rect, Cell fill);

  // The character a terminal is sent for the cell at (x, y), or 0 for the
  // right half of a wide character (the character to its left covers it).
  // A control character, a zero-width one and a value that is no character
  // show as a neutral dot (U+00B7); a continuation without its wide
  // character, and a wide character without its right half, as a blank.
  char32_t ShownAt(int x, int y) const {
    const char32_t ch = At(x, y).ch;
    return ch >= 0x20 && ch < 0x7F ? ch : ShownOutsideAscii(x, y);  // the painter's usual case
  }

  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

  bool operator==(const Grid&) const = default;

 private:
  static bool Inside(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }
  char32_t ShownOutsideAscii(int x, int y) const;
  // Blanks the cell, keeping its attribute.
  void Blank(int x, int y) { cells_[y][x].ch = U' '; }
  // Before (x, y) gets a cell holding `incoming`: blanks what would be left
  // of a wide character of which (x, y) is one half.
  void Unpair(int x, int y, char32_t incoming);
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  Cursor cursor_;
};

}  // namespace platform

#endif  // PLATFORM_SCREEN_H_
