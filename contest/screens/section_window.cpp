/*
 * Draws the grid of sections still needed and keeps it in step with the sectionWorked flags. A
 * full draw reads all the flags; markSectionWorked sets one flag and blanks just that cell. Both
 * use the same index arithmetic, five cells of six columns to a row, so a change to the grid must
 * be made in both.
 */
#include "contest/screens/section_window.h"

#include <string>

#include "contest/model/section_table.h"
#include "contest/screens/colours.h"

namespace bravik {
namespace {

constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr uint8_t kHorizontal = 205, kVertical = 186;
constexpr int kFirstRow = 3;
constexpr int kFirstColumn = 48;
constexpr int kCellWidth = 6;

std::string repeat(uint8_t ch, int count) { return std::string(count, static_cast<char>(ch)); }

}  // namespace

void drawSectionsNeeded(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  setColours(contest, contest.colours.mainColours);
  console.Locate(2, 47);
  console.Print(std::string(1, static_cast<char>(kTopLeft)) + repeat(kHorizontal, 6) +
                " SECTIONS NEEDED " + repeat(kHorizontal, 7) +
                std::string(1, static_cast<char>(kTopRight)));
  console.NewLine();
  // The cell colours carry over from one cell to the next and change at
  // each group's first section, so cells must be drawn in index order.
  ColourPair cell = contest.colours.groupColours[0];
  int row = kFirstRow;
  for (int j = 0; j < kSectionCount; j += 5) {
    setColours(contest, contest.colours.mainColours);
    console.Locate(row, 47);
    console.Print(repeat(kVertical, 1) + std::string(30, ' ') + repeat(kVertical, 1));
    console.NewLine();
    for (int k = j; k < j + 5; ++k) {
      console.Locate(row, kFirstColumn + kCellWidth * (k - j));
      // kCallAreaGroups holds the index of each group's first section. When k is one of them the
      // colours switch; otherwise the previous cell's colours stay.
      for (int g = 0; g < static_cast<int>(kCallAreaGroups.size()); ++g)
        if (kCallAreaGroups[g] == k) cell = contest.colours.groupColours[g];
      setColours(contest, cell);
      if (contest.sectionWorked[k]) {
        console.Print(std::string(kCellWidth, ' '));
      } else {
        std::string text(kSectionNames[k]);
        // Pads a short name to the cell width, and would cut a longer one, so that it covers its
        // cell exactly.
        text.resize(kCellWidth, ' ');
        console.Print(text);
      }
    }
    ++row;
  }
  setColours(contest, contest.colours.mainColours);
  console.Locate(18, 47);
  console.Print(repeat(kBottomLeft, 1) + repeat(kHorizontal, 30) + repeat(kBottomRight, 1));
}

void eraseSectionCell(Contest& contest, int s) {
  setColours(contest, contest.colours.groupColours[sectionGroup(s)]);
  // Section 73 lands on row 3 + 14 = 17 and column 48 + 6 * 3 = 66.
  contest.console.Locate(kFirstRow + s / 5, kFirstColumn + kCellWidth * (s % 5));
  contest.console.Print(std::string(kCellWidth, ' '));
}

void markSectionWorked(Contest& contest, int s) {
  if (s < 0 || s >= kSectionCount) return;
  const bool was_worked = contest.sectionWorked[s];
  contest.sectionWorked[s] = true;
  // A cell already worked is blank, so a repeated contact leaves the screen alone.
  if (!was_worked) eraseSectionCell(contest, s);
}

}  // namespace bravik
