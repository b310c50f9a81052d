// Test support: the whole contents of a file, for tests that compare what a
// program wrote. A file that cannot be read gives "" (the test's own
// expectations then fail and say what was missing).
#ifndef PLATFORM_TEST_FILES_H_
#define PLATFORM_TEST_FILES_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::testing {

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::testing

#endif  // PLATFORM_TEST_FILES_H_
