// The one failure report of the contest screen: a failure is shown by the
// stage it happened in (model/failure_stage.h). Loading the configuration ends the program with
// that stage's message; saving and restoring print a message and the game goes on; any other
// failure ends the program without a message.
#ifndef CONTEST_SCREENS_FAILURE_H_
#define CONTEST_SCREENS_FAILURE_H_

#include <string_view>

#include "contest/model/contest_state.h"
#include "contest/model/failure_stage.h"

namespace bravik {

// The message of a stage ("" for kOther).
std::string_view failureMessage(FailureStage stage);

// Sets alertColours and, at (20, 10), prints the stage's message and ends
// the line. Returns kMainLoop for saving and restoring; otherwise kEnd with
// exitStatus 1.
Flow reportFailure(Contest& contest, FailureStage stage);

}  // namespace bravik

#endif  // CONTEST_SCREENS_FAILURE_H_
