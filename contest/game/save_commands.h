// The SAVE and RESTORE commands: the file-name dialogue on the command line,
// the notices, and the game written or read through files/save_restore.h.
// Failures are reported on the screen ("ERROR SAVING GAME", "ERROR
// RESTORING GAME") and the game goes on unchanged.
#ifndef CONTEST_GAME_SAVE_COMMANDS_H_
#define CONTEST_GAME_SAVE_COMMANDS_H_

#include "contest/model/contest_state.h"

namespace bravik {

// The SAVE command. A failure prints "ERROR SAVING GAME"; the game goes on.
Flow saveGame(Contest& contest);

// The RESTORE command. A failure prints "ERROR RESTORING GAME"; the game
// goes on exactly as it was, without a redraw.
Flow restoreGame(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_GAME_SAVE_COMMANDS_H_
