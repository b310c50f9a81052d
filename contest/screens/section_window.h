// The SECTIONS NEEDED window (rows 2-18, columns 47-78): the sections of
// model/section_table.h, five to a row in their groups' colours, a worked
// section's cell blank.
#ifndef CONTEST_SCREENS_SECTION_WINDOW_H_
#define CONTEST_SCREENS_SECTION_WINDOW_H_

#include "contest/model/contest_state.h"

namespace bravik {

// Draws the whole SECTIONS NEEDED window from the flags.
void drawSectionsNeeded(Contest& contest);

// Marks section `s` worked; blanks its cell when it was needed until now.
// Another index is ignored.
void markSectionWorked(Contest& contest, int s);

// Blanks the cell of section `s` in its group's colours.
void eraseSectionCell(Contest& contest, int s);

}  // namespace bravik

#endif  // CONTEST_SCREENS_SECTION_WINDOW_H_
