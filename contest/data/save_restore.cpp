/*
 * Passes the keywords SAVE and RESTORE to notYet and returns its Flow.
 */
#include "contest/data/save_restore.h"

#include "contest/engine/commands.h"

namespace bravik {

Flow saveGame(Contest& contest) { return notYet(contest, "SAVE"); }

Flow restoreGame(Contest& contest) { return notYet(contest, "RESTORE"); }

}  // namespace bravik
