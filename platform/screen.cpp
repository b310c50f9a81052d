/*
 * A fixed grid of character cells is kept here, in which a wide character takes two cells: its own
 * and a kWideContinuation to its right. Methods that write characters clip to the grid and blank
 * the other half of a wide character they cut, mostly through Unpair. ShownOutsideAscii then
 * decides what a terminal may be sent for a cell.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cassert>

#include "platform/char_width.h"

namespace platform {

Cell Grid::At(int x, int y) const { return Inside(x, y) ? cells_[y][x] : kBlankCell; }

namespace {

// What shows for a character the terminal cannot be sent as it is.
constexpr char32_t kNeutralDot = U'\u00b7';

}  // namespace

void Grid::Unpair(int x, int y, char32_t incoming) {
  // A right half is overwritten: its wide character on the left loses it.
  if (cells_[y][x].ch == kWideContinuation && incoming != kWideContinuation && x > 0)
    Blank(x - 1, y);
  // A wide character is overwritten: its right half goes with it.
  if (x + 1 < kColumns && cells_[y][x + 1].ch == kWideContinuation) Blank(x + 1, y);
}

// A wide character is written left half first. Writing its continuation then leaves the left cell
// alone, whereas in the reverse order the left half would blank the continuation.
void Grid::Set(int x, int y, Cell cell) {
  if (!Inside(x, y)) return;
  Unpair(x, y, cell.ch);
  cells_[y][x] = cell;
}

void Grid::SetNarrow(int x, int y, std::u32string_view chars, uint8_t attr) {
  if (y < 0 || y >= kRows) return;
  const int start = std::max(x, 0);
  // With x = -2 and 5 characters, start is 0 and end is 3, and the first character written is
  // index 2.
  const int end = static_cast<int>(std::min<int64_t>(int64_t{x} + chars.size(), kColumns));
  if (start >= end) return;
  // Inside the run each write replaces what the one before it blanked.
  Unpair(start, y, chars[static_cast<size_t>(start - x)]);
  for (int at = start; at < end; ++at)
    cells_[y][at] = Cell{chars[static_cast<size_t>(at - x)], attr};
  // A continuation still at end has just lost its left half to the last write.
  if (end < kColumns && cells_[y][end].ch == kWideContinuation) Blank(end, y);
}

void Grid::SetAttr(int x, int y, uint8_t attr) {
  if (Inside(x, y)) cells_[y][x].attr = attr;
}

void Grid::Fill(const Rect& rect, Cell cell) {
  const int left = std::max(rect.x1, 0), right = std::min(rect.x2, kColumns - 1);
  // Unpair indexes the row directly, so a span that is empty or wholly off the grid must stop
  // here.
  if (left > right) return;
  for (int y = std::max(rect.y1, 0); y <= std::min(rect.y2, kRows - 1); ++y) {
    // Only the edges can cut a wide character in two.
    Unpair(left, y, cell.ch);
    Unpair(right, y, cell.ch);
    for (int x = left; x <= right; ++x) cells_[y][x] = cell;
  }
}

char32_t Grid::ShownOutsideAscii(int x, int y) const {
  const char32_t ch = At(x, y).ch;
  if (ch == kWideContinuation) {
    const bool covered = x > 0 && CharColumns(At(x - 1, y).ch) == 2;
    return covered ? 0 : U' ';
  }
  const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
  const bool no_character = (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF;
  if (control || no_character) return kNeutralDot;
  switch (CharColumns(ch)) {
    case 0:
      return kNeutralDot;
    case 2:
      // Without its right half, as in the last column, a wide character would spill over the next
      // cell, so a blank is shown.
      return x + 1 < kColumns && At(x + 1, y).ch == kWideContinuation ? ch : U' ';
    default:
      return ch;
  }
}

// Cells outside the grid are copied as blanks, which keeps the size at Width x Height, as Paste
// expects.
std::vector<Cell> Grid::Copy(const Rect& rect) const {
  std::vector<Cell> out;
  if (rect.Width() <= 0 || rect.Height() <= 0) return out;
  out.reserve(static_cast<size_t>(rect.Width()) * rect.Height());
  for (int y = rect.y1; y <= rect.y2; ++y)
    for (int x = rect.x1; x <= rect.x2; ++x) out.push_back(At(x, y));
  return out;
}

void Grid::Paste(const Rect& rect, const std::vector<Cell>& cells) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  assert(cells.size() == static_cast<size_t>(rect.Width()) * rect.Height());
  size_t i = 0;
  for (int y = rect.y1; y <= rect.y2; ++y)
    for (int x = rect.x1; x <= rect.x2; ++x) {
      if (i < cells.size()) Set(x, y, cells[i]);
      ++i;
    }
}

void Grid::ScrollUp(const Rect& rect, Cell fill) {
  // Rows go from top to bottom so that each is read before it is overwritten.
  for (int y = rect.y1; y < rect.y2; ++y)
    for (int x = rect.x1; x <= rect.x2; ++x) Set(x, y, At(x, y + 1));
  Fill(Rect{rect.x1, rect.y2, rect.x2, rect.y2}, fill);
}

}  // namespace platform
