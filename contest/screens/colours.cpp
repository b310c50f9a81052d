/*
 * Checks a pair's range, applies a pair to the console and holds a page until Enter.
 */
#include "contest/screens/colours.h"

#include <cassert>

namespace bravik {
bool isValidColourPair(const ColourPair& pair) {
  return pair.foreground >= 0 && pair.foreground <= 31 && pair.background >= 0 &&
         pair.background <= 15;
}

void setColours(Contest& contest, const ColourPair& pair) {
  // The call stays outside the assert so that it still runs under NDEBUG.
  [[maybe_unused]] bool ok = contest.console.Color(pair.foreground, pair.background);
  assert(ok);
}

void waitForEnter(Contest& contest) { contest.console.InputLine("PUSH ENTER TO CONTINUE "); }

}  // namespace bravik
