// `bravik --cabrillo FILE` and `bravik --adif FILE`: the log of a save file
// converted for a contest sponsor or a logbook, without opening the screen.
//
// The contacts come from the save's .LOG side file when it fits the save;
// otherwise the export holds the entries of the log window (at most 13) and
// says so on the error output. A save file that cannot be read fails the
// export with a message and exit status 1.
#ifndef CONTEST_DATA_EXPORT_COMMAND_H_
#define CONTEST_DATA_EXPORT_COMMAND_H_

#include <string>

#include "platform/file.h"

namespace bravik {

enum class ExportFormat { kCabrillo, kAdif };

struct ExportRequest {
  ExportFormat format = ExportFormat::kCabrillo;
  std::string save_name;
  int year = 0;       // 0: the default year
  std::string call;   // "" : from the side file, else the distributed call
  std::string check;  // text form (" 68"); "" likewise
};

// Runs one export: the file's text into *out, notes and errors into *err.
// Returns the exit status (0 done, 1 failed).
int exportLog(platform::FileSystem& files, const ExportRequest& request, std::string* out,
              std::string* err);

}  // namespace bravik

#endif  // CONTEST_DATA_EXPORT_COMMAND_H_
