// SAVE and RESTORE: a game in a text file of 3079 lines (default name
// "DADU.DAT" in the current directory).
#ifndef CONTEST_DATA_SAVE_RESTORE_H_
#define CONTEST_DATA_SAVE_RESTORE_H_

#include "contest/engine/contest_state.h"

namespace bravik {

// The SAVE command. A failure prints "ERROR SAVING GAME"; the game goes on.
Flow saveGame(Contest& contest);

// The RESTORE command. A failure prints "ERROR RESTORING GAME"; the game
// goes on.
Flow restoreGame(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_DATA_SAVE_RESTORE_H_
