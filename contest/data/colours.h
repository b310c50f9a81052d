// Colour pairs as the screen uses them, the COLOR chart, the instruction
// screen and the pause for Enter that ends such full screens.
//
// A colour pair is a foreground 0-31 (16 and up blink) and a background
// 0-15 (only mod 8 shows). The loader accepts only pairs in range, so
// setting a configured pair cannot fail.
#ifndef CONTEST_DATA_COLOURS_H_
#define CONTEST_DATA_COLOURS_H_

#include "contest/engine/contest_state.h"

namespace bravik {

// True when the pair is in range.
bool isValidColourPair(const ColourPair& pair);

// Makes `pair` the console's current colours. REQUIRES: isValidColourPair.
void setColours(Contest& contest, const ColourPair& pair);

// Prints "PUSH ENTER TO CONTINUE " and "? " and reads a line; what is typed
// is ignored.
void waitForEnter(Contest& contest);

// The instruction screen: 16 command lines, two empty lines, the pause. The
// caller redraws the contest screen when one is to follow.
void showInstructions(Contest& contest);

// The COLOR command: every foreground 0-15 on backgrounds 0-8, the note on
// blinking, the pause, then the contest screen again.
Flow showColourChart(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_DATA_COLOURS_H_
