// `bravik --cabrillo FILE` and `bravik --adif FILE`: the log of a save file
// converted for a contest sponsor or a logbook, without opening the screen.
//
// The contacts come from the save's .LOG side file when it fits the save;
// otherwise the export holds the entries of the log window (at most 13) and
// says so on the error output. A save file that cannot be read fails the
// export with a message and exit status 1.
#ifndef CONTEST_FILES_EXPORT_COMMAND_H_
#define CONTEST_FILES_EXPORT_COMMAND_H_

#include <string>
#include <string_view>
#include <vector>

#include "contest/files/log_export.h"
#include "platform/file.h"

namespace bravik {

// An export format: the option that asks for it (with the save file as its
// value), its line of --help, and its writer.
struct ExportFormatSpec {
  std::string_view option;
  std::string_view help;
  std::string (*write)(const ExportHeader& header, const std::vector<LoggedContact>& contacts);
};

// Every export format, one row each; the command line offers them all.
// clang-format off
inline constexpr ExportFormatSpec kExportFormats[] = {
    {"--cabrillo", "print the log of save FILE in Cabrillo 3.0", writeCabrillo},
    {"--adif",     "print the log of save FILE in ADIF 3",       writeAdif},
};
// clang-format on

struct ExportRequest {
  const ExportFormatSpec* format = &kExportFormats[0];
  std::string saveName;
  int year = 0;       // 0: the default year
  std::string call;   // "" : from the side file, else the distributed call
  std::string check;  // text form (" 68"); "" likewise
};

// Runs one export: the file's text into *out, notes and errors into *err.
// Returns the exit status (0 done, 1 failed).
int exportLog(platform::FileSystem& files, const ExportRequest& request, std::string* out,
              std::string* err);

}  // namespace bravik

#endif  // CONTEST_FILES_EXPORT_COMMAND_H_
