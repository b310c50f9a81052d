// Where a program keeps its files for the user across runs: the data
// directory of the XDG base directory rules.
//
// $XDG_DATA_HOME/<program> when XDG_DATA_HOME is set to an absolute path,
// else $HOME/.local/share/<program> (HOME from the environment, or from the
// user's entry in the password database). Failures are Status values.
#ifndef PLATFORM_USER_DATA_H_
#define PLATFORM_USER_DATA_H_

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// The data directory of `program`; NotFound when neither XDG_DATA_HOME nor
// a home directory is known.
StatusOr<std::string> UserDataDirectory(std::string_view program);

// Makes `path` and the directories above it that are missing (mode 0700
// for new ones: the data is the user's own). Ok when it exists already.
Status MakeDirectories(const std::string& path);

}  // namespace platform

#endif  // PLATFORM_USER_DATA_H_
