/*
 * Turns text into cells of a grid, inside the current window. Write, WriteRaw and WriteChars rely
 * on PutGlyph, which stores a cell, advances the cursor and wraps at the right edge through
 * LineFeed, which moves down or scrolls the window. The cursor belongs to the grid, so moving it
 * elsewhere moves where this writer writes next.
 */
#include "platform/text_writer.h"

#include <algorithm>

#include "platform/char_width.h"
#include "platform/cp437.h"

namespace platform {

TextWriter::TextWriter(Grid& grid, std::function<void()> bell)
    : grid_(grid), bell_(std::move(bell)) {}

void TextWriter::SetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 1, kColumns);
  // The far corner is clamped against the already clamped near one, so the window keeps at least
  // one column: x1 = 3 with x2 = 1 gives x2 = 3.
  x2 = std::clamp(x2, x1, kColumns);
  y1 = std::clamp(y1, 1, kRows);
  y2 = std::clamp(y2, y1, kRows);
  window_ = Rect{x1 - 1, y1 - 1, x2 - 1, y2 - 1};
  grid_.cursor().x = window_.x1;
  grid_.cursor().y = window_.y1;
}

void TextWriter::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window_.Width() || y > window_.Height()) return;
  grid_.cursor().x = window_.x1 + x - 1;
  grid_.cursor().y = window_.y1 + y - 1;
}

int TextWriter::WhereX() const { return grid_.cursor().x - window_.x1 + 1; }
int TextWriter::WhereY() const { return grid_.cursor().y - window_.y1 + 1; }

void TextWriter::TextColor(int colour) {
  // Keeps only the background bits, so a colour below 16 also ends blinking; colour 20 gives
  // foreground 4 with blink.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour >= 16 ? kBlinkBit : 0));
}

void TextWriter::TextBackground(int colour) {
  // Replaces bits 4-6 alone; foreground and blink stay.
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

// Leaves the column as it is, which is why WriteLn sends a carriage return first.
void TextWriter::LineFeed() {
  Cursor& cursor = grid_.cursor();
  if (cursor.y < window_.y2) {
    ++cursor.y;
  } else {
    grid_.ScrollUp(window_, Cell{U' ', attr_});
  }
}

void TextWriter::PutGlyph(char32_t ch) {
  Cursor& cursor = grid_.cursor();
  grid_.Set(cursor.x, cursor.y, Cell{ch, attr_});
  if (cursor.x < window_.x2) {
    ++cursor.x;
  } else {
    // The wrap happens at once, not at the next glyph, so filling the bottom-right cell scrolls
    // the window.
    cursor.x = window_.x1;
    LineFeed();
  }
}

void TextWriter::Write(std::string_view text) {
  Cursor& cursor = grid_.cursor();
  for (char c : text) {
    switch (static_cast<uint8_t>(c)) {
      case 7:
        if (bell_) bell_();
        break;
      case 8:
        if (cursor.x > window_.x1) --cursor.x;
        break;
      case 10:
        LineFeed();
        break;
      case 13:
        cursor.x = window_.x1;
        break;
      default:
        PutGlyph(Cp437ToUnicode(static_cast<uint8_t>(c)));
    }
  }
}

void TextWriter::WriteRaw(std::string_view bytes) {
  for (char c : bytes) PutGlyph(Cp437ToUnicode(static_cast<uint8_t>(c)));
}

void TextWriter::WriteChars(std::u32string_view text) {
  Cursor& cursor = grid_.cursor();
  for (char32_t c : text) {
    const int width = CharColumns(c);
    if (width == 0) continue;  // a cell cannot show it alone
    if (width == 2) {
      if (window_.x1 == window_.x2) {
        PutGlyph(U' ');  // a window one column wide never holds it
        continue;
      }
      // Never cut in two by the right edge: a blank there, the character on the next row.
      if (cursor.x == window_.x2) PutGlyph(U' ');
      // Stores the left half directly; the PutGlyph below stores the continuation mark in the
      // right half and wraps if that was the last column.
      grid_.Set(cursor.x, cursor.y, Cell{c, attr_});
      ++cursor.x;
      c = kWideContinuation;
    }
    PutGlyph(c);
  }
}

void TextWriter::WriteLn() { Write("\r\n"); }

void TextWriter::ClrScr() {
  grid_.Fill(window_, Cell{U' ', attr_});
  grid_.cursor().x = window_.x1;
  grid_.cursor().y = window_.y1;
}

void TextWriter::ClrEol() {
  const Cursor& cursor = grid_.cursor();
  grid_.Fill(Rect{cursor.x, cursor.y, window_.x2, cursor.y}, Cell{U' ', attr_});
}

}  // namespace platform
