// Benchmark support: one temporary directory for a benchmark binary's
// tables, made at first use and removed with everything in it at exit.
#ifndef BENCH_BENCH_DIR_H_
#define BENCH_BENCH_DIR_H_

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/test_files.h"

namespace bench {

class BenchDir {
 public:
  // `prefix` starts the directory's name, so that a left-over directory
  // says which benchmark made it.
  explicit BenchDir(const std::string& prefix) {
    path_ = platform::testing::MakeTempDirectory(prefix);
    if (path_.empty()) std::abort();
  }
  ~BenchDir() { std::filesystem::remove_all(path_); }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace bench

#endif  // BENCH_BENCH_DIR_H_
