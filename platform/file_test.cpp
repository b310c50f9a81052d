#include "platform/file.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MemoryFiles, ShortWritesAreFailures) {
  MemoryFileSystem files;
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open("d/t.dbf", OpenMode::kCreate, &file), kIoOk);
  files.FailWritesAfter(3);
  size_t done = 0;
  EXPECT_EQ(file->WriteAt(0, "abcdef", 6, &done), kIoWriteFault);
  EXPECT_EQ(done, 3u);
  uint8_t buffer[8];
  EXPECT_EQ(file->ReadAt(1, buffer, 8, &done), kIoOk);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(files.Open("d/missing", OpenMode::kReadWrite, &file), kIoFileNotFound);
  EXPECT_EQ(files.Open("d/t.dbf", OpenMode::kCreateExclusive, &file), kIoFileExists);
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

}  // namespace
}  // namespace platform
