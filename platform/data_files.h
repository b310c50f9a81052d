// Where a program finds a data file it ships with (bravik's station list).
//
// A file is looked for, in order, in the current directory; in the user's
// data folder for the program (platform/user_data.h: $XDG_DATA_HOME/PROGRAM,
// else ~/.local/share/PROGRAM); in the installed data folder, both as
// compiled in and as found from the program's own directory (so that an
// installation moved to another prefix still finds its data); and beside
// the program. The search itself is pure, over the directories given;
// MachineDataDirectories finds them for this process.
#ifndef PLATFORM_DATA_FILES_H_
#define PLATFORM_DATA_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DataDirectories {
  std::string user;                // the user's data folder for the program; "" when unknown
  std::string installed;           // the installed data folder, absolute; "" for none
  std::string installed_from_bin;  // that folder relative to the program's ("../share/x")
  std::string program;             // the running program's directory; "" when unknown
};

// The paths to try for the data file `name`, in order, each
// once, in their lexically normal form ("/opt/x/bin/../share" as "/opt/x/share").
std::vector<std::string> DataFileCandidates(std::string_view name, const DataDirectories& dirs);

// The directories of this process for `program`: the user's data folder,
// the program's own location, and the installed folders the build compiled in.
DataDirectories MachineDataDirectories(std::string_view program, std::string installed,
                                       std::string installed_from_bin);

}  // namespace platform

#endif  // PLATFORM_DATA_FILES_H_
