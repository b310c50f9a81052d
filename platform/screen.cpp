#include "platform/screen.h"

#include <algorithm>
#include <cassert>

namespace platform {

Cell Grid::At(int x, int y) const { return Inside(x, y) ? cells_[y][x] : kBlankCell; }

void Grid::Set(int x, int y, Cell cell) {
  if (Inside(x, y)) cells_[y][x] = cell;
}

void Grid::SetAttr(int x, int y, uint8_t attr) {
  if (Inside(x, y)) cells_[y][x].attr = attr;
}

void Grid::Fill(const Rect& rect, Cell cell) {
  for (int y = std::max(rect.y1, 0); y <= std::min(rect.y2, kRows - 1); ++y)
    for (int x = std::max(rect.x1, 0); x <= std::min(rect.x2, kColumns - 1); ++x)
      cells_[y][x] = cell;
}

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
  for (int y = rect.y1; y < rect.y2; ++y)
    for (int x = rect.x1; x <= rect.x2; ++x) Set(x, y, At(x, y + 1));
  Fill(Rect{rect.x1, rect.y2, rect.x2, rect.y2}, fill);
}

}  // namespace platform
