// Text output into a window of the cell grid, as a console writes: a cursor
// and a current attribute, output that wraps at the window's right edge and
// scrolls the window when it runs past the bottom.
//
// Positions given to and returned by the writer are 1-based and relative to
// the current window; SetWindow takes absolute 1-based corners. This is the
// one place where those are turned into the grid's 0-based coordinates.
#ifndef PLATFORM_TEXT_WRITER_H_
#define PLATFORM_TEXT_WRITER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace platform {

class TextWriter {
 public:
  // `grid` must outlive the writer. `bell` runs for a bell character (7)
  // written by Write; it may be empty.
  explicit TextWriter(Grid& grid, std::function<void()> bell = nullptr);

  // Makes (x1, y1)-(x2, y2), absolute 1-based, the window; the cursor goes to
  // its top-left corner. Corners outside the screen are clipped.
  void SetWindow(int x1, int y1, int x2, int y2);
  // The window's corners, absolute 1-based.
  int WindowLeft() const { return window_.x1 + 1; }
  int WindowTop() const { return window_.y1 + 1; }
  int WindowRight() const { return window_.x2 + 1; }
  int WindowBottom() const { return window_.y2 + 1; }

  // Cursor position relative to the window; GotoXY outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const;
  int WhereY() const;

  void SetAttr(uint8_t attr) { attr_ = attr; }
  uint8_t attr() const { return attr_; }
  // Foreground 0-15 (16 and up blink), background 0-7.
  void TextColor(int colour);
  void TextBackground(int colour);

  // Writes CP437 text at the cursor: bell (7), backspace (8), line feed (10)
  // and carriage return (13) act; every other byte is drawn as its glyph.
  void Write(std::string_view text);
  // Writes every CP437 byte as its glyph, control codes included.
  void WriteRaw(std::string_view bytes);
  // Writes characters given as code points (text that is no CP437) by
  // their widths (platform/char_width.h): one cell each, two for a wide
  // character (which goes to the next row rather than be cut by the
  // window's edge, leaving a blank), none for a zero-width one, which is
  // dropped. Nothing acts: the caller keeps control characters out.
  void WriteChars(std::u32string_view text);
  // Carriage return and line feed.
  void WriteLn();
  // Clears the window in the current attribute; cursor to (1, 1).
  void ClrScr();
  // Clears from the cursor to the window's right edge.
  void ClrEol();

 private:
  void PutGlyph(char32_t ch);
  void LineFeed();

  Grid& grid_;
  std::function<void()> bell_;
  Rect window_;
  uint8_t attr_ = MakeAttr(7, 0);
};

}  // namespace platform

#endif  // PLATFORM_TEXT_WRITER_H_
