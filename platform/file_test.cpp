#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

TEST(MemoryFiles, ShortWritesAreFailures) {
  MemoryFileSystem files;
  StatusOr<std::unique_ptr<File>> file = files.Open("d/t.dbf", OpenMode::kCreate);
  ASSERT_TRUE(file.ok());
  files.FailWritesAfter(3);
  size_t done = 0;
  EXPECT_EQ((*file)->WriteAt(0, "abcdef", 6, &done).number(), kIoWriteFault);
  EXPECT_EQ(done, 3u);
  uint8_t buffer[8];
  StatusOr<size_t> read = (*file)->ReadAt(1, buffer, 8);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, 2u);
  EXPECT_EQ(files.Open("d/missing", OpenMode::kReadWrite).status().number(), kIoFileNotFound);
  EXPECT_EQ(files.Open("d/t.dbf", OpenMode::kCreateExclusive).status().number(), kIoFileExists);
}

// An I/O result code as a Status keeps the code as its number, so the
// programs' messages and exit statuses stay; its kind lets callers branch.
TEST(IoStatus, KeepsTheCodeAndNamesTheKind) {
  struct Case {
    int code;
    Status::Kind kind;
    std::string text;
  } const kCases[] = {
      {kIoOk, Status::Kind::kOk, "ok"},
      {kIoFileNotFound, Status::Kind::kNotFound, "error 2: " + std::string(std::strerror(ENOENT))},
      {kIoPathNotFound, Status::Kind::kNotFound, "error 3: " + std::string(std::strerror(ENOENT))},
      {kIoLocked, Status::Kind::kBusy, "error 33: "},
      {kIoWriteFault, Status::Kind::kIoError, "error 101: " + std::string(std::strerror(ENOSPC))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    Status status = IoStatus(c.code);
    EXPECT_EQ(status.kind(), c.kind);
    EXPECT_EQ(status.number(), c.code);
    EXPECT_EQ(status.ToString(), c.text);
  }
}

TEST(Paths, FindNoCaseAndParts) {
  MemoryFileSystem files;
  files.Bytes("data/People.DBF");
  EXPECT_EQ(FindNoCase(files, "data/PEOPLE.dbf"), "data/People.DBF");
  EXPECT_EQ(FindNoCase(files, "data/other.dbf"), std::nullopt);
  EXPECT_EQ(DirectoryOf("a/b/c.txt"), "a/b");
  EXPECT_EQ(DirectoryOf("c.txt"), "");
  EXPECT_EQ(BaseName("a/b/c.txt"), "c.txt");
  EXPECT_EQ(JoinPath("", "x"), "x");
  EXPECT_EQ(JoinPath("a/", "x"), "a/x");
}

// The system's reasons beside the program's codes: the path is looked at
// again for a file not found or not opened; faults have their code's words.
TEST(FailureReason, NamesTheCauseAsTheSystemDoes) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "failure_reason_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directory(dir / "d.dbf");
  std::ofstream(dir / "plain.dbf") << "x";
  std::ofstream(dir / "locked.dbf") << "x";
  fs::permissions(dir / "locked.dbf", fs::perms::none);
  const std::string kMissing = std::strerror(ENOENT), kDirectory = std::strerror(EISDIR);
  struct Case {
    std::string path;
    int code;
    std::string reason;
  } const kCases[] = {
      {(dir / "nope.dbf").string(), kIoFileNotFound, kMissing},
      {(dir / "nodir/x.dbf").string(), kIoPathNotFound, kMissing},
      {(dir / "plain.dbf/x").string(), kIoOk, std::strerror(ENOTDIR)},
      {(dir / "d.dbf").string(), kIoFileNotFound, kDirectory},
      {(dir / "d.dbf").string(), kIoAccessDenied, kDirectory},
      {(dir / "plain.dbf").string(), kIoOk, ""},  // nothing wrong to be seen
      {(dir / "plain.dbf").string(), kIoWriteFault, std::strerror(ENOSPC)},
      {(dir / "plain.dbf").string(), kIoReadFault, std::strerror(EIO)},
      {(dir / "plain.dbf").string(), 157, ""},  // a code of the program's own
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.code));
    EXPECT_EQ(PosixFiles().FailureReason(c.path, c.code), c.reason);
  }
  // The superuser reads any file; everyone else is refused this one.
  if (geteuid() != 0) {
    EXPECT_EQ(PosixFiles().FailureReason((dir / "locked.dbf").string(), kIoAccessDenied),
              std::strerror(EACCES));
  }
  fs::permissions(dir / "locked.dbf", fs::perms::owner_all);
  fs::remove_all(dir);

  MemoryFileSystem memory;
  memory.Bytes("t/d.dbf/inside");
  memory.Bytes("t/x.dbf");
  EXPECT_EQ(memory.FailureReason("t/d.dbf", kIoFileNotFound), kDirectory);
  EXPECT_EQ(memory.FailureReason("t/none.dbf", kIoFileNotFound), kMissing);
  EXPECT_EQ(memory.FailureReason("t/x.dbf", kIoAccessDenied), std::strerror(EACCES));
  EXPECT_EQ(memory.FailureReason("t/x.dbf", kIoWriteFault), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace platform
