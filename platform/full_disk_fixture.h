// Test support: a directory of its own where a program's writes fail, in
// the three ways a disk fills up for a person: standard output on
// /dev/full, a file-size limit (ulimit -f), and a file system with no room
// left (a small tmpfs mounted on the directory, where the test may mount
// one; tests skip with a message where it cannot).
//
// Runs go through /bin/sh, so that the limit applies to the program only.
#ifndef PLATFORM_FULL_DISK_FIXTURE_H_
#define PLATFORM_FULL_DISK_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/test_files.h"

namespace platform::testing {

namespace fs = std::filesystem;

// How the writes of a run fail.
enum class DiskFault {
  kDevFull,         // standard output is /dev/full
  kFileSizeLimit,   // ulimit -f: no file grows past the limit
  kFullFileSystem,  // the directory's file system has (almost) no room
};

inline const char* NameOf(DiskFault fault) {
  switch (fault) {
    case DiskFault::kDevFull:
      return "/dev/full";
    case DiskFault::kFileSizeLimit:
      return "ulimit -f";
    case DiskFault::kFullFileSystem:
      return "full file system";
  }
  return "?";
}

class FullDiskFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = MakeTempDirectory("full_disk");
    ASSERT_FALSE(top_.empty());
    dir_ = top_ / "work";
    fs::create_directory(dir_);
  }
  void TearDown() override {
    Unmount();
    fs::remove_all(top_);
  }

  // Mounts a tmpfs of `bytes` on the work directory (empty then). False,
  // with *why set, where this process may not mount one.
  bool MountSmallFileSystem(size_t bytes, std::string* why) {
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      *why = std::string("cannot mount a small file system here: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }
  void Unmount() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    mounted_ = false;
  }
  // Fills the work directory's file system until `leave` bytes are free.
  void FillLeaving(size_t leave) {
    struct statvfs info;
    ASSERT_EQ(::statvfs(dir_.c_str(), &info), 0);
    const size_t free_bytes = size_t(info.f_bavail) * info.f_frsize;
    ASSERT_GT(free_bytes, leave);
    std::ofstream filler(top_ / "work" / ".filler", std::ios::binary);
    std::string block(4096, '\0');
    for (size_t left = free_bytes - leave; left > 0 && filler;) {
      size_t n = std::min(left, block.size());
      filler.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }

  // Runs `command` in the work directory through /bin/sh with its standard
  // error in the file "stderr" beside (not in) it; returns the exit status
  // (-1 when a signal ended it). `limit_blocks` sets ulimit -f first.
  int Run(const std::string& command, int limit_blocks = -1) {
    std::string script = "cd '" + dir_.string() + "' && ";
    if (limit_blocks >= 0) script += "ulimit -f " + std::to_string(limit_blocks) + " && ";
    script += command + "\n";
    std::ofstream(top_ / "run.sh", std::ios::binary) << script;
    std::string line =
        "/bin/sh '" + (top_ / "run.sh").string() + "' 2> '" + (top_ / "stderr").string() + "'";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() const { return ReadText(top_ / "stderr"); }

  // Every file of the work directory (but the filler) with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name != ".filler") files[name] = ReadText(entry.path());
    }
    return files;
  }

  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path top_;  // the test's own directory
  fs::path dir_;  // top_/work: where the program runs
  bool mounted_ = false;
};

}  // namespace platform::testing

#endif  // PLATFORM_FULL_DISK_FIXTURE_H_
