/*
 * Checks the cell grid through its public calls: colour packing, clipping, copying, scrolling, and
 * what remains when a write cuts a wide character in two. Shown turns part of a row into UTF-8 so
 * that it can be compared with a literal, and PutWide writes both halves of a wide character,
 * since Set writes one cell. The narrow-run test needs no expected text: it compares two grids
 * changed from the same start.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/cp437.h"
#include "platform/headless_terminal.h"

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
  // This cell was blank when it was copied, so a blank here shows that Paste overwrote the dot;
  // column 77 lies outside the rectangle and keeps its dot.
  EXPECT_EQ(grid.At(78, 24), kBlankCell);
  EXPECT_EQ(grid.At(77, 24).ch, '.');
}

TEST(Screen, ScrollUpMovesRowsInsideTheRectOnly) {
  Grid grid;
  for (int y = 0; y < kRows; ++y) grid.Set(0, y, Cell{static_cast<char32_t>('A' + y), 7});
  grid.ScrollUp(Rect{0, 0, 79, 23}, kBlankCell);
  // Rows 0 to 24 start as A to Y. Only rows 0 to 23 scroll, so row 22 gets the X of row 23 and row
  // 23 takes the fill.
  EXPECT_EQ(grid.At(0, 0).ch, 'B');
  EXPECT_EQ(grid.At(0, 22).ch, 'X');
  EXPECT_EQ(grid.At(0, 23).ch, ' ');
  EXPECT_EQ(grid.At(0, 24).ch, 'Y');  // row 25 stays
}

// The first `columns` columns of row `y` as a terminal shows them.
std::string Shown(const Grid& grid, int y, int columns) {
  std::string out;
  // ShownAt gives 0 for a covered right half, which adds nothing: eight columns with one wide
  // character make seven characters.
  for (int x = 0; x < columns; ++x)
    if (char32_t shown = grid.ShownAt(x, y); shown != 0) AppendUtf8(out, shown);
  return out;
}

void PutWide(Grid& grid, int x, int y, char32_t ch) {
  grid.Set(x, y, Cell{ch, 7});
  grid.Set(x + 1, y, Cell{kWideContinuation, 7});
}

TEST(Screen, AWideCharacterIsNeverLeftHalf) {
  struct Case {
    const char* name;
    std::function<void(Grid&)> change;
    const char* row;  // columns 1-8 of row 1 after it
  } const kCases[] = {
      {"as written", [](Grid&) {}, "ab\u4e2dcd  "},
      {"left half overwritten",
       [](Grid& g) {
         g.Set(2, 0, Cell{U'x', 7});
       },
       "abx cd  "},
      {"right half overwritten",
       [](Grid& g) {
         g.Set(3, 0, Cell{U'y', 7});
       },
       "ab ycd  "},
      {"fill from the right half",
       [](Grid& g) {
         g.Fill(Rect{3, 0, 5, 0}, Cell{U'.', 7});
       },
       "ab ...  "},
      {"fill up to the left half",
       [](Grid& g) {
         g.Fill(Rect{0, 0, 2, 0}, Cell{U'.', 7});
       },
       "... cd  "},
      {"wide over the right half", [](Grid& g) { PutWide(g, 3, 0, U'\u6587'); }, "ab \u6587d  "},
      {"narrow run from the right half", [](Grid& g) { g.SetNarrow(3, 0, U"xy", 7); }, "ab xyd  "},
      {"narrow run up to the left half", [](Grid& g) { g.SetNarrow(0, 0, U"...", 7); }, "... cd  "},
      {"paste of a cut half",
       [](Grid& g) {
         // The copy starts at the continuation in column 3. Pasted beside a dash, it has no left
         // half, so column 3 must show as a blank.
         const Rect rect{3, 0, 5, 0};
         const std::vector<Cell> saved = g.Copy(rect);
         g.Fill(Rect{0, 0, 7, 0}, Cell{U'-', 7});
         g.Paste(rect, saved);
       },
       "--- cd--"},
      {"scrolled up as a pair",
       [](Grid& g) {
         PutWide(g, 1, 1, U'\u6587');
         g.ScrollUp(Rect{0, 0, 79, 1}, kBlankCell);
       },
       " \u6587     "},
      {"no room for the right half",
       [](Grid& g) {
         g.Set(7, 0, Cell{U'\u6587', 7});
       },
       "ab\u4e2dcd  "},
      {"controls and zero-width characters",
       [](Grid& g) {
         g.Set(6, 0, Cell{U'\n', 7});
         g.Set(7, 0, Cell{U'\u0301', 7});
       },
       "ab\u4e2dcd\u00b7\u00b7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Grid grid;
    grid.Set(0, 0, Cell{U'a', 7});
    grid.Set(1, 0, Cell{U'b', 7});
    PutWide(grid, 2, 0, U'\u4e2d');
    grid.Set(4, 0, Cell{U'c', 7});
    grid.Set(5, 0, Cell{U'd', 7});
    c.change(grid);
    EXPECT_EQ(Shown(grid, 0, 8), c.row);
  }
  Grid grid;
  grid.Set(79, 0, Cell{U'\u4e2d', 7});  // the last column
  EXPECT_EQ(grid.ShownAt(79, 0), U' ');
}

// A run of narrow characters leaves what writing them one by one leaves,
// from every column and of every length, over wide characters at both ends.
TEST(Screen, ANarrowRunIsSetOneByOne) {
  Grid before;
  for (int x = 0; x < 80; ++x) before.Set(x, 0, Cell{U'-', 7});
  for (int x : {0, 3, 6, 10, 77}) PutWide(before, x, 0, U'\u4e2d');
  // This pair overwrites the right half of the one at 77, which leaves 77 blank and a whole pair
  // in the last two columns.
  PutWide(before, 78, 0, U'\u6587');
  const std::u32string text(90, U'n');
  // From -2 a run of 2 ends at column -1 and must change nothing; a run of 12 from 75 is cut after
  // column 79.
  for (int x = -2; x < 80; ++x) {
    for (size_t length = 1; length <= 12; ++length) {
      SCOPED_TRACE(testing::Message() << "from " << x << ", " << length);
      Grid run = before, one_by_one = before;
      // 0x1E differs from the 7 of the starting row, so the comparison also notices attributes
      // written beyond the run.
      run.SetNarrow(x, 0, std::u32string_view(text).substr(0, length), 0x1E);
      for (size_t i = 0; i < length; ++i)
        one_by_one.Set(x + static_cast<int>(i), 0, Cell{U'n', 0x1E});
      ASSERT_TRUE(run == one_by_one) << Shown(run, 0, 80);
    }
  }
}

TEST(Screen, TheDumpWritesAWideCharacterOnce) {
  Grid grid;
  PutWide(grid, 78, 0, U'\u4e2d');
  grid.Set(0, 1, Cell{U'\x1b', 7});  // a control never reaches the dump
  const std::vector<DumpedScreen> dumped = ParseDump(DumpScreen(grid, false), false);
  ASSERT_EQ(dumped.size(), 1u);
  // The pair fills columns 78 and 79, so 78 spaces and one character make the whole row.
  EXPECT_EQ(dumped[0].rows[0], std::string(78, ' ') + "\u4e2d");
  EXPECT_EQ(dumped[0].rows[1], "\u00b7" + std::string(79, ' '));
}

}  // namespace
}  // namespace platform
