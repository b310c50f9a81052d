/*
 * Lists the paths where a data file may lie, in the order they are to be tried.
 * MachineDataDirectories collects the directories of this machine, and DataFileCandidates joins
 * the name to each one that is set. It does not check that the files exist.
 */
#include "platform/data_files.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/file.h"
#include "platform/user_data.h"

namespace platform {
namespace {

// The directory the running program lives in, "" when it cannot be told.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  // readlink writes no terminating zero, so the string is built from the length.
  return DirectoryOf(std::string(path, static_cast<size_t>(length)));
}

}  // namespace

std::vector<std::string> DataFileCandidates(std::string_view name, const DataDirectories& dirs) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates;
  std::vector<fs::path> seen;
  // Compares the normalized paths as text, so "/opt/bin/../share/x" and "/opt/share/x" count as
  // one, and the earlier place in the order stands.
  auto add = [&](const std::string& directory) {
    fs::path normal = fs::path(JoinPath(directory, std::string(name))).lexically_normal();
    for (const fs::path& other : seen)
      if (other == normal) return;
    seen.push_back(normal);
    candidates.push_back(normal.string());
  };
  add("");
  if (!dirs.user.empty()) add(dirs.user);
  if (!dirs.installed.empty()) add(dirs.installed);
  if (!dirs.program.empty() && !dirs.installed_from_bin.empty())
    add(JoinPath(dirs.program, dirs.installed_from_bin));
  if (!dirs.program.empty()) add(dirs.program);
  return candidates;
}

DataDirectories MachineDataDirectories(std::string_view program, std::string installed,
                                       std::string installed_from_bin) {
  DataDirectories dirs;
  // On failure dirs.user stays empty, and DataFileCandidates leaves that place out.
  if (StatusOr<std::string> user = UserDataDirectory(program); user.ok()) dirs.user = *user;
  dirs.installed = std::move(installed);
  dirs.installed_from_bin = std::move(installed_from_bin);
  dirs.program = ProgramDirectory();
  return dirs;
}

}  // namespace platform
