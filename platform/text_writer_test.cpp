#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

std::string Row(const Grid& grid, int y, int x1, int x2) {
  std::string out;
  for (int x = x1; x <= x2; ++x)
    out.push_back(static_cast<char>(UnicodeToCp437(grid.At(x, y).ch).value_or('?')));
  return out;
}

TEST(TextWriter, WrapsAndScrollsInsideItsWindow) {
  Grid grid;
  int bells = 0;
  TextWriter writer(grid, [&] { ++bells; });
  writer.SetWindow(11, 6, 15, 7);  // 5 x 2
  writer.SetAttr(0x1E);
  writer.ClrScr();
  writer.Write("abcdefg\a");
  EXPECT_EQ(Row(grid, 5, 10, 14), "abcde");
  EXPECT_EQ(Row(grid, 6, 10, 14), "fg   ");
  EXPECT_EQ(writer.WhereX(), 3);
  EXPECT_EQ(writer.WhereY(), 2);
  EXPECT_EQ(bells, 1);
  writer.Write("\r\nxy");
  EXPECT_EQ(Row(grid, 5, 10, 14), "fg   ");
  EXPECT_EQ(Row(grid, 6, 10, 14), "xy   ");
  EXPECT_EQ(grid.At(9, 5), kBlankCell);  // outside untouched
  EXPECT_EQ(grid.At(10, 6).attr, 0x1E);
}

TEST(TextWriter, RawWriteShowsControlBytesAndClrEol) {
  Grid grid;
  TextWriter writer(grid);
  writer.GotoXY(3, 2);
  writer.WriteRaw(std::string("\x01\r\n", 3));
  EXPECT_EQ(grid.At(2, 1).ch, U'\u263a');  // the glyphs of 1 and 13
  EXPECT_EQ(grid.At(3, 1).ch, U'\u266a');
  writer.GotoXY(1, 2);
  writer.ClrEol();
  EXPECT_EQ(Row(grid, 1, 0, 5), "      ");
}

// Columns x1..x2 of row y (0-based) as a terminal shows them.
std::string Shown(const Grid& grid, int y, int x1, int x2) {
  std::string out;
  for (int x = x1; x <= x2; ++x)
    if (char32_t shown = grid.ShownAt(x, y); shown != 0) AppendUtf8(out, shown);
  return out;
}

TEST(TextWriter, CodePointsAreLaidOutByTheirWidths) {
  Grid grid;
  TextWriter writer(grid);
  writer.SetWindow(11, 6, 15, 7);  // 5 x 2
  // The second ideograph would straddle the edge: it goes to the next row.
  writer.WriteChars(U"ab\u4e2d\u6587e\u0301\u00e9");
  EXPECT_EQ(Shown(grid, 5, 10, 14), "ab\u4e2d ");
  EXPECT_EQ(Shown(grid, 6, 10, 14), "\u6587e\u00e9 ");  // the combining accent is dropped
  EXPECT_EQ(grid.At(14, 5).ch, U' ');
  EXPECT_EQ(writer.WhereX(), 5);
  EXPECT_EQ(writer.WhereY(), 2);
  // Writing over one half of a wide character blanks the other.
  writer.GotoXY(2, 2);
  writer.WriteChars(U"x");
  EXPECT_EQ(Shown(grid, 6, 10, 14), " xe\u00e9 ");
  // A window one column wide holds no wide character.
  writer.SetWindow(1, 1, 1, 3);
  writer.WriteChars(U"\u4e2dz");
  EXPECT_EQ(Shown(grid, 0, 0, 0), " ");
  EXPECT_EQ(Shown(grid, 1, 0, 0), "z");
}

}  // namespace
}  // namespace platform
