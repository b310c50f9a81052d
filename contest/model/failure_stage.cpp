/*
 * Sorts a failed configuration load into a stage by the status kind alone; any kind not named here
 * counts as a read failure.
 */
#include "contest/model/failure_stage.h"

namespace bravik {

FailureStage configurationStage(const platform::Status& status) {
  switch (status.kind()) {
    case platform::Status::Kind::kNotFound:
      return FailureStage::kOpenConfiguration;
    case platform::Status::Kind::kIoError:
      return FailureStage::kCloseConfiguration;
    default:
      return FailureStage::kReadConfiguration;
  }
}

}  // namespace bravik
