// Breaks and random interruptions: the BREAK command, the interruption
// gate of the main loop and the antenna failure that ends the contest.
#ifndef CONTEST_GAME_BREAKS_H_
#define CONTEST_GAME_BREAKS_H_

#include "contest/model/contest_state.h"

namespace bravik {

// The BREAK command.
Flow breakCommand(Contest& contest);

// Entered from the main loop when no station is in contact and a random
// number was below 0.1. Returns kMainLoop (the pass starts again, with or
// without an interruption shown) or kEnd (the antenna blew down).
Flow interruptionGate(Contest& contest);

// "ANTENNA BLEW DOWN IN WIND", "NO WAY  TO FIX IT - QRT", then the end.
Flow antennaFailure(Contest& contest);

// Off the air: addOffTime, the exchange reset, no station in contact.
Flow takeOffAir(Contest& contest, int hours, int minutes);

}  // namespace bravik

#endif  // CONTEST_GAME_BREAKS_H_
