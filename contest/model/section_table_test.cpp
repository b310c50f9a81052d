/*
 * Pins sample abbreviations and groups to their indexes, so that a name added, dropped or moved in
 * the table shows up.
 */
#include "contest/model/section_table.h"

#include <gtest/gtest.h>

namespace bravik {
namespace {

TEST(SectionTable, GroupsAndAbbreviations) {
  EXPECT_EQ(kSectionNames[0], "CT");
  EXPECT_EQ(kSectionNames[14], "M.DC");
  EXPECT_EQ(kSectionNames[24], "VA");
  EXPECT_EQ(kSectionNames[34], "E BAY");
  EXPECT_EQ(kSectionNames[55], "W VA");
  EXPECT_EQ(kSectionNames[74], "NWT");
  struct Case {
    // Each index is the first or last of its group, where an off-by-one would show: 6 ends group 0
    // and 7 starts group 1.
    int section, group;
  } const kCases[] = {{0, 0},  {6, 0},  {7, 1},  {15, 2}, {16, 3},  {33, 4}, {43, 5},
                      {44, 6}, {55, 7}, {58, 8}, {66, 9}, {67, 10}, {74, 10}};
  for (const Case& c : kCases) EXPECT_EQ(sectionGroup(c.section), c.group) << c.section;
}

}  // namespace
}  // namespace bravik
