// Colour pairs as the screen uses them and the pause for Enter that ends a
// full-screen page.
//
// A colour pair is a foreground 0-31 (16 and up blink) and a background
// 0-15 (only mod 8 shows). The loader accepts only pairs in range, so
// setting a configured pair cannot fail.
#ifndef CONTEST_SCREENS_COLOURS_H_
#define CONTEST_SCREENS_COLOURS_H_

#include "contest/model/contest_state.h"

namespace bravik {

// True when the pair is in range.
bool isValidColourPair(const ColourPair& pair);

// Makes `pair` the console's current colours. REQUIRES: isValidColourPair.
void setColours(Contest& contest, const ColourPair& pair);

// Prints "PUSH ENTER TO CONTINUE " and "? " and reads a line; what is typed
// is ignored.
void waitForEnter(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_SCREENS_COLOURS_H_
