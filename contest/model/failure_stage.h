// The stages of the program a failure can happen in. The stage decides how
// a failure is reported (screens/failure.h): loading the configuration ends
// the program with that stage's message; saving and restoring print a
// message and the game goes on; any other failure ends the program without
// a message.
#ifndef CONTEST_MODEL_FAILURE_STAGE_H_
#define CONTEST_MODEL_FAILURE_STAGE_H_

#include "platform/status.h"

namespace bravik {

enum class FailureStage {
  kOpenConfiguration,   // "DADU.SS" missing, unreadable, or ending within items 1-37
  kReadConfiguration,   // a bad item, or the station records cut short
  kCloseConfiguration,  // closing "DADU.SS"
  kSaveGame,
  kRestoreGame,
  kOther,
};

// The stage of a failed load of the configuration: kOpenConfiguration for
// NotFound (the file is missing, unreadable, or ends within items 1-37),
// kCloseConfiguration for an IoError, kReadConfiguration for the rest.
// REQUIRES: !status.ok().
FailureStage configurationStage(const platform::Status& status);

}  // namespace bravik

#endif  // CONTEST_MODEL_FAILURE_STAGE_H_
