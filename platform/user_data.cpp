/*
 * Works out a program's per-user data path from the environment or the password database without
 * creating it, and separately makes a directory along with its missing parents.
 */
#include "platform/user_data.h"

#include <errno.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

StatusOr<std::string> UserDataDirectory(std::string_view program) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // The rules ignore a relative XDG_DATA_HOME.
  if (data_home != nullptr && data_home[0] == '/')
    return std::string(data_home) + "/" + std::string(program);
  std::string home;
  const char* env_home = std::getenv("HOME");
  // An empty HOME counts as unset; the real user's password entry then decides.
  if (env_home != nullptr && env_home[0] != '\0') {
    home = env_home;
  } else if (const passwd* entry = getpwuid(getuid());
             entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  if (home.empty()) return Status::NotFound("no home directory and no XDG_DATA_HOME");
  return home + "/.local/share/" + std::string(program);
}

Status MakeDirectories(const std::string& path) {
  if (path.empty()) return Status::InvalidArgument("an empty directory name");
  // Starting at 1 keeps a leading slash from giving an empty part, and size() itself takes in the
  // last component: "/a/b" gives "/a", then "/a/b".
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    struct stat info;
    if (stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return Status::IoError(part + " is not a directory");
      continue;
    }
    // EEXIST is tolerated because another process may make the directory after the stat.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return Status::IoError("cannot make " + part + ": " + strerror(errno));
  }
  return Status::Ok();
}

}  // namespace platform
