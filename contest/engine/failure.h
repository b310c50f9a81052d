// The one failure handler of the contest: it reports a failure by the stage
// it happened in. Loading the configuration ends the program with that
// stage's message; saving and restoring print a message and the game goes
// on; any other failure ends the program without a message.
#ifndef CONTEST_ENGINE_FAILURE_H_
#define CONTEST_ENGINE_FAILURE_H_

#include <string_view>

#include "contest/engine/contest_state.h"

namespace bravik {

enum class FailureStage {
  kOpenConfiguration,   // "DADU.SS" missing, unreadable, or ending within items 1-37
  kReadConfiguration,   // a bad item, or the station records cut short
  kCloseConfiguration,  // closing "DADU.SS"
  kSaveGame,
  kRestoreGame,
  kOther,
};

// The message of a stage ("" for kOther).
std::string_view failureMessage(FailureStage stage);

// Sets alertColours and, at (20, 10), prints the stage's message and ends
// the line. Returns kMainLoop for saving and restoring; otherwise kEnd with
// exitStatus 1.
Flow reportFailure(Contest& contest, FailureStage stage);

}  // namespace bravik

#endif  // CONTEST_ENGINE_FAILURE_H_
