/*
 * Checks the SECTIONS NEEDED window cell by cell against the shipped configuration's colours. The
 * fixture loads that configuration, prepares the section table and draws the window once, so each
 * test starts from a drawn window. The second test then marks sections and checks screen and flags
 * together.
 */
#include "contest/screens/section_window.h"

#include <gtest/gtest.h>

#include "contest/model/section_table.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

class SectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test draws with colours that
    // were not loaded.
    ASSERT_TRUE(t_.loadShipped());
    initSectionTable(t_.contest());
    drawSectionsNeeded(t_.contest());
  }
  uint8_t groupAttr(int g) {
    const ColourPair& pair = t_.contest().colours.groupColours[g];
    return platform::MakeAttr(pair.foreground, pair.background);
  }
  TestContest t_;
};

TEST_F(SectionWindowTest, ListsAllSectionsInGroupColours) {
  // The offset counts bytes of UTF-8 text, which works because the 46 columns before the window
  // hold one-byte characters. The two blanks at the end are columns 79 and 80.
  EXPECT_EQ(t_.row(2).substr(46 * 1), "╔══════ SECTIONS NEEDED ═══════╗  ");
  EXPECT_EQ(t_.text(3, 47, 32),
            "\xBA"
            "CT    EMASS ME    NH    RI    \xBA");
  EXPECT_EQ(t_.text(9, 48, 30), "N.TEX OK    S.TEX CZ    E BAY ");
  EXPECT_EQ(t_.text(17, 48, 30), "MAN   SK    AB    BC    NWT   ");
  EXPECT_EQ(t_.row(18).substr(46), "╚══════════════════════════════╝  ");
  // Each cell in its group's colours; the frame in the main colours.
  EXPECT_EQ(t_.attrAt(3, 48), groupAttr(0));    // CT
  EXPECT_EQ(t_.attrAt(4, 60), groupAttr(1));    // ENY
  // VA (index 24) ends one row and WI (25) begins the next in the same group, so this pair shows
  // the colours carrying over a row change.
  EXPECT_EQ(t_.attrAt(7, 72), groupAttr(3));    // VA
  EXPECT_EQ(t_.attrAt(8, 48), groupAttr(3));    // WI
  EXPECT_EQ(t_.attrAt(8, 54), groupAttr(4));    // ARKS
  EXPECT_EQ(t_.attrAt(17, 72), groupAttr(10));  // NWT
  EXPECT_EQ(t_.attrAt(16, 66), groupAttr(10));  // MAR, index 67
  const ColourPair& main = t_.contest().colours.mainColours;
  EXPECT_EQ(t_.attrAt(3, 47), platform::MakeAttr(main.foreground, main.background));
}

TEST_F(SectionWindowTest, MarkingBlanksTheCellOnce) {
  markSectionWorked(t_.contest(), 73);  // BC
  EXPECT_EQ(t_.text(17, 66, 6), "      ");
  EXPECT_EQ(t_.attrAt(17, 66), groupAttr(10));
  markSectionWorked(t_.contest(), 0);  // CT
  EXPECT_EQ(t_.text(3, 48, 6), "      ");
  EXPECT_EQ(countWorkedSections(t_.contest()), 2);
  EXPECT_TRUE(isSectionWorked(t_.contest(), 73));
  EXPECT_FALSE(isSectionWorked(t_.contest(), 72));

  // A second contact of a worked section changes nothing.
  t_.contest().console.Locate(17, 66);
  // The marker would be overwritten with blanks if the second marking painted the cell again.
  t_.contest().console.Print("XXXXXX");
  markSectionWorked(t_.contest(), 73);
  EXPECT_EQ(t_.text(17, 66, 6), "XXXXXX");
  EXPECT_EQ(countWorkedSections(t_.contest()), 2);

  // A full redraw shows the flags as they are.
  drawSectionsNeeded(t_.contest());
  EXPECT_EQ(t_.text(17, 48, 30), "MAN   SK    AB          NWT   ");
}

}  // namespace
}  // namespace bravik
