// `bravik --history`, `bravik --summary SAVEFILE` and `bravik --report
// SAVEFILE`: the results of past games, without opening the screen. Each
// writes its text into *out and its errors into *err, and returns the exit
// status (0 done, 1 failed).
#ifndef CONTEST_RESULTS_RESULTS_COMMAND_H_
#define CONTEST_RESULTS_RESULTS_COMMAND_H_

#include <string>

#include "platform/file.h"

namespace bravik {

int listHistory(platform::FileSystem& files, std::string* out, std::string* err);
int summarizeGame(platform::FileSystem& files, const std::string& save_name, std::string* out,
                  std::string* err);
int reportGame(platform::FileSystem& files, const std::string& save_name, std::string* out,
               std::string* err);

}  // namespace bravik

#endif  // CONTEST_RESULTS_RESULTS_COMMAND_H_
