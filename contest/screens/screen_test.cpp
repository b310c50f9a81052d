/*
 * Draws the STATUS box and the status line on a headless console and reads characters and
 * attribute bytes back from its grid. The tests set state fields directly, draw, and compare fixed
 * cells, so they pin the layout as well as the figures. Rows and columns count from 1.
 */
#include "contest/screens/screen.h"

#include <gtest/gtest.h>

#include "contest/model/section_table.h"
#include "contest/testing/screen_test_fixture.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

TEST_F(ScreenTest, StatusBoxPlacesItsFigures) {
  ContestState& s = t_.state();
  drawStatusBox(t_.contest());
  // With no contacts the counts show 0 and the rate shows a dash.
  EXPECT_EQ(t_.text(21, 47, 32), "\xBA  0           0       0       \xBA");
  EXPECT_EQ(t_.text(22, 47, 32), "\xBA RATE    -QSO'S/HOUR          \xBA");

  // The next serial is 13, so 12 contacts are logged. With nine sections worked the score is 12 *
  // 2 * 9 = 216, and over 1.5 hours the rate is 8.
  s.nextQso = 13;
  for (int section : {0, 5, 9, 14, 20, 30, 40, 50, 60}) t_.contest().sectionWorked[section] = 1;
  s.elapsedHours = 1;
  s.elapsedMinutes = 30;
  drawStatusBox(t_.contest());
  EXPECT_EQ(t_.text(19, 47, 32),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD STATUS "
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(t_.text(20, 47, 32), "\xBA QSO'S   SECTIONS    SCORE    \xBA");
  EXPECT_EQ(t_.text(21, 49, 4), " 12 ");
  EXPECT_EQ(t_.text(21, 61, 3), " 9 ");
  EXPECT_EQ(t_.text(21, 69, 5), " 216 ");
  EXPECT_EQ(t_.text(22, 57, 14), " 8 QSO'S/HOUR ");
  EXPECT_EQ(t_.text(23, 47, 32), "\xC8" + std::string(30, '\xCD') + "\xBC");
  EXPECT_EQ(t_.attrAt(21, 50), attr(t_.contest().colours.statusColours));
}

TEST_F(ScreenTest, StatusLineLabelsAndValues) {
  ContestState& s = t_.state();
  s.bandName = "20";
  s.nextQso = 13;
  s.gmtHour = 14;
  s.gmtMinute = 5;
  s.elapsedHours = 1;
  s.elapsedMinutes = 30;
  drawStatusLine(t_.contest());
  const std::string line =
      "BAND 20 NEXT QSO= 13  TIME (GMT) 14:05 ELAPSED 01:30 C-DUPS  0  C-LID  0 ";
  // Checks the literal itself, since the padding below relies on 73 + 7 = 80.
  ASSERT_EQ(line.size(), 73u);
  EXPECT_EQ(t_.text(24, 1, 80), line + std::string(7, ' '));
  const uint8_t label = attr(t_.contest().colours.labelColours);
  const uint8_t value = attr(t_.contest().colours.valueColours);
  EXPECT_EQ(t_.attrAt(24, 1), label);   // B of BAND
  EXPECT_EQ(t_.attrAt(24, 6), value);   // 2 of 20
  EXPECT_EQ(t_.attrAt(24, 36), value);  // the colon of 14:05
  EXPECT_EQ(t_.attrAt(24, 41), label);  // ELAPSED
  EXPECT_EQ(t_.attrAt(24, 72), value);  // the last 0

  // Four-digit counters fill the row: the trailing blank is cut at column
  // 80 instead of wrapping, which scrolled the whole screen up.
  drawTitle(t_.contest());
  const std::string title = t_.row(1);
  // Against the line above, the serial gains two digits and the two counters three each: 73 + 8 =
  // 81, one more than the row holds.
  s.nextQso = 1000;
  s.dupCount = 1000;
  s.lidCount = 1000;
  drawStatusLine(t_.contest());
  EXPECT_EQ(t_.text(24, 1, 80),
            "BAND 20 NEXT QSO= 1000  TIME (GMT) 14:05 ELAPSED 01:30 C-DUPS  1000  C-LID  1000");
  // A scroll would have moved the title off row 1.
  EXPECT_EQ(t_.row(1), title);
}

}  // namespace
}  // namespace bravik
