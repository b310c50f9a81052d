// The directory and file chooser.
//
// `FilePicker` lists, in a small framed list inside the current window, the
// files of a directory that match a pattern (letter case ignored, so *.DBF
// finds people.dbf), then, when navigation is allowed, the subdirectories
// (".." included, hidden entries left out) marked with a trailing "/". Going
// into a directory changes only the picker's own directory path, never the
// process's current directory. There are no drive letters on this system, so
// the drive group of the list is always empty. Names are kept whole inside
// and listed in a list 12 characters wide, widened for longer names as far
// as the window allows (UTF-8 names shown in their CP437 characters where it
// has them, else "?"). Below the list the window shows "Dir = " and the
// directory path, or, while a name still cut in the list is highlighted,
// the path of that entry; a path longer than the row shows "..." and its end. A directory that
// cannot be read is reported with the error box (the I/O result and the path) and lists only the
// way back up.
#ifndef VIEWER_FILE_PICKER_H_
#define VIEWER_FILE_PICKER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "viewer/screen.h"

namespace viewer {

constexpr std::string_view kWindowTooSmallText = "Window too small for file display";
// What FilePicker gives when nothing was chosen (ESC or an empty list).
constexpr std::string_view kNothingChosen = "-";
constexpr size_t kMaxPickerEntries = 512;
constexpr size_t kPickerNameWidth = 12;  // characters of a name that the list shows

// Runs the picker in the current window (the caller opens the file picker
// window before and closes it after). `start_path` (may be empty): a file
// path whose directory the picker starts in; empty: the current directory.
// `pattern`: a file pattern with "*" and "?" ("*.DBF"). Returns the chosen
// file as a full path without its extension (the part from its last "."),
// "-" when nothing was chosen, or empty text after the error box 777 when the
// window is too small ((x2 - x1) < 16 or (y2 - y1) < 7).
// `files` must stay valid during the call.
std::string FilePicker(Screen& screen, platform::FileSystem& files, std::string_view start_path,
                       std::string_view pattern, bool navigation_allowed);

// Implementation details, exposed for tests.

// True when `name` matches `pattern` ("*" any run, "?" any one character),
// ASCII letters compared without regard to case.
bool MatchesPattern(std::string_view pattern, std::string_view name);
// The directory reached from `directory` (ending in "/") by entering `name`
// ("..": the parent, by the path string); the result ends in "/".
std::string EnterDirectory(const std::string& directory, const std::string& name);

}  // namespace viewer

#endif  // VIEWER_FILE_PICKER_H_
