/*
 * Finds the group of a section index and keeps, reads and counts the worked flags.
 */
#include "contest/model/section_table.h"

namespace bravik {
int sectionGroup(int section) {
  int group = 0;
  // The starts ascend, so the last one not above `section` wins: 15 passes 0, 7 and 12 but not 16,
  // giving group 2.
  for (int g = 0; g < static_cast<int>(kCallAreaGroups.size()); ++g)
    if (kCallAreaGroups[g] <= section) group = g;
  return group;
}

void initSectionTable(Contest& contest) { contest.sectionWorked.fill(false); }

bool isSectionWorked(const Contest& contest, int s) {
  return s >= 0 && s < kSectionCount && contest.sectionWorked[s];
}

int countWorkedSections(const Contest& contest) {
  int count = 0;
  for (bool worked : contest.sectionWorked)
    if (worked) ++count;
  return count;
}

}  // namespace bravik
