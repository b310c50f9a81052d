/*
 * Covers events that stop operation: an antenna failure prints two lines in alert colours and ends
 * through endContest, while time off the air returns to the main loop.
 */
#include "contest/engine/breaks.h"

#include "contest/data/colours.h"
#include "contest/data/screen.h"
#include "contest/engine/commands.h"
#include "contest/engine/contact.h"
#include "contest/engine/contest_clock.h"
#include "contest/engine/contest_frame.h"

namespace bravik {

Flow breakCommand(Contest& contest) { return notYet(contest, "BREAK"); }

Flow interruptionGate(Contest&) { return Flow::kMainLoop; }

Flow antennaFailure(Contest& contest) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("ANTENNA BLEW DOWN IN WIND");
  contest.console.NewLine();
  moveToMessageColumn(contest);
  contest.console.Print("NO WAY  TO FIX IT - QRT");
  contest.console.NewLine();
  return endContest(contest);
}

// Only the GMT clock moves; elapsedHours and elapsedMinutes stay. A contact in progress is dropped
// with its exchange.
Flow takeOffAir(Contest& contest, int hours, int minutes) {
  addOffTime(contest.state, hours, minutes);
  resetExchange(contest.state);
  contest.state.contactState = 0;
  return Flow::kMainLoop;
}

}  // namespace bravik
