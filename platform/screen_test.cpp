#include "platform/screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Screen, AttributesFollowThePcRules) {
  EXPECT_EQ(MakeAttr(14, 1), 0x1E);
  EXPECT_EQ(MakeAttr(31, 1), 0x9F);  // 16 and up blink
  EXPECT_EQ(MakeAttr(7, 9), 0x17);   // background mod 8
}

TEST(Screen, CopyPasteAndClipping) {
  Grid grid;
  grid.Set(79, 24, Cell{U'X', 0x1F});
  grid.Set(80, 0, Cell{U'Y', 0x1F});  // clipped
  grid.Set(-1, 3, Cell{U'Y', 0x1F});  // clipped
  EXPECT_EQ(grid.At(79, 24).ch, 'X');
  Rect rect{78, 23, 79, 24};
  std::vector<Cell> saved = grid.Copy(rect);
  grid.Fill(Rect{0, 0, 79, 24}, Cell{U'.', 0x07});
  grid.Paste(rect, saved);
  EXPECT_EQ(grid.At(79, 24), (Cell{U'X', 0x1F}));
  EXPECT_EQ(grid.At(78, 24), kBlankCell);
  EXPECT_EQ(grid.At(77, 24).ch, '.');
}

TEST(Screen, ScrollUpMovesRowsInsideTheRectOnly) {
  Grid grid;
  for (int y = 0; y < kRows; ++y) grid.Set(0, y, Cell{static_cast<char32_t>('A' + y), 7});
  grid.ScrollUp(Rect{0, 0, 79, 23}, kBlankCell);
  EXPECT_EQ(grid.At(0, 0).ch, 'B');
  EXPECT_EQ(grid.At(0, 22).ch, 'X');
  EXPECT_EQ(grid.At(0, 23).ch, ' ');
  EXPECT_EQ(grid.At(0, 24).ch, 'Y');  // row 25 stays
}

}  // namespace
}  // namespace platform
