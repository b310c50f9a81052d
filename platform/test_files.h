// Test support: the whole contents of a file, for tests that compare what a
// program wrote (a file that cannot be read gives "": the test's own
// expectations then fail and say what was missing); where a program is; a
// directory of a test's own.
#ifndef PLATFORM_TEST_FILES_H_
#define PLATFORM_TEST_FILES_H_

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform::testing {

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full path of the executable `program` in a directory of PATH, or "".
inline std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A new, empty directory for a test's own files: `stem`, a dash and six
// random characters, under `root` (by default the system's temporary
// directory: TMPDIR, else /tmp), so that copies of the suite running at
// once never meet. Empty when it cannot be made; the caller removes it.
inline std::string MakeTempDirectory(
    const std::string& stem,
    const std::filesystem::path& root = std::filesystem::temp_directory_path()) {
  std::string dir = (root / (stem + "-XXXXXX")).string();
  return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

}  // namespace platform::testing

#endif  // PLATFORM_TEST_FILES_H_
