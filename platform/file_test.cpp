/*
 * Checks the file layer's results, codes and reasons on two file systems, the machine's own and
 * one held in memory. Each test that needs files makes its own, in a fresh MemoryFileSystem or a
 * new temporary directory, so the tests share no state. Expected system messages come from
 * strerror at run time, because their wording differs between C libraries.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/test_files.h"

namespace platform {
namespace {

TEST(MemoryFiles, ShortWritesAreFailures) {
  MemoryFileSystem files;
  StatusOr<std::unique_ptr<File>> file = files.Open("d/t.dbf", OpenMode::kCreate);
  ASSERT_TRUE(file.ok());
  // With room for 3 bytes, the 6-byte write keeps "abc", counts 3 in done and still returns the
  // fault: a partly written buffer is a failure, not a shorter success.
  files.FailWritesAfter(3);
  size_t done = 0;
  EXPECT_EQ((*file)->WriteAt(0, "abcdef", 6, &done).number(), kIoWriteFault);
  EXPECT_EQ(done, 3u);
  uint8_t buffer[8];
  // The file holds 3 bytes, so 8 asked for from offset 1 give 2. Unlike a short write, a short
  // read at the end of the file succeeds.
  StatusOr<size_t> read = (*file)->ReadAt(1, buffer, 8);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, 2u);
  EXPECT_EQ(files.Open("d/missing", OpenMode::kReadWrite).status().number(), kIoFileNotFound);
  EXPECT_EQ(files.Open("d/t.dbf", OpenMode::kCreateExclusive).status().number(), kIoFileExists);
}

// An I/O result code as a Status keeps the code as its number, so the
// programs' messages and exit statuses stay; its kind lets callers branch.
TEST(IoStatus, KeepsTheCodeAndNamesTheKind) {
  // Codes 2 and 3 share a kind and a reason, so the number tells them apart. Code 33 has no system
  // reason, so its text ends after the colon and blank.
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

// ReadPieces on the machine's files (cached pieces at once, the others
// asked for together) and on memory (one by one) gives what ReadAt gives:
// pieces anywhere, a piece cut short by the end of the file, one past it.
TEST(ReadPieces, GiveWhatReadAtGivesOnEveryFileSystem) {
  namespace fs = std::filesystem;
  const std::string pattern = platform::testing::MakeTempDirectory("read_pieces");
  ASSERT_FALSE(pattern.empty());
  const std::string path = pattern + "/t.dbf";
  std::string bytes(300000, ' ');
  // The pattern repeats every 26 bytes (a, h, o, v, c and so on), so a piece read from a wrong
  // offset differs unless the offset is off by a multiple of 26.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
  std::ofstream(path, std::ios::binary) << bytes;
  MemoryFileSystem memory;
  memory.Bytes(path).assign(bytes.begin(), bytes.end());
  // The offsets do not ascend, so results must follow the order of the request. Of 300000 bytes,
  // the piece at 299990 gets 10 of its 17; the last two get none.
  struct Piece {
    uint64_t offset;
    size_t count;
  } const kPieces[] = {{250000, 17}, {3, 17}, {131072, 4096}, {299990, 17}, {400000, 5}, {0, 0}};
  for (FileSystem* files : {&PosixFiles(), static_cast<FileSystem*>(&memory)}) {
    StatusOr<std::unique_ptr<File>> opened = files->Open(path, OpenMode::kRead);
    ASSERT_TRUE(opened.ok());
    std::unique_ptr<File> file = std::move(opened).value();
    std::vector<std::string> buffers;
    std::vector<ReadPiece> pieces;
    // All buffers exist before a pointer to one is taken: growing the vector moves the strings,
    // and a short string may keep its characters inside itself. The 99 preset in done matches no
    // expected count, so a count left unset shows.
    for (const Piece& p : kPieces) buffers.emplace_back(p.count, '?');
    for (size_t i = 0; i < std::size(kPieces); ++i)
      pieces.push_back({kPieces[i].offset, buffers[i].data(), kPieces[i].count, 99});
    ASSERT_TRUE(file->ReadPieces(pieces).ok());
    for (size_t i = 0; i < std::size(kPieces); ++i) {
      SCOPED_TRACE(i);
      // The guard is needed because substr throws for a start past the end; a count past the end
      // only cuts the result short.
      const std::string want = kPieces[i].offset < bytes.size()
                                   ? bytes.substr(kPieces[i].offset, kPieces[i].count)
                                   : std::string();
      EXPECT_EQ(pieces[i].done, want.size());
      EXPECT_EQ(buffers[i].substr(0, pieces[i].done), want);
    }
    ASSERT_TRUE(file->Close().ok());
    EXPECT_EQ(file->ReadPieces(pieces).number(), kIoFileNotOpen);
  }
  memory.FailReads(true);
  StatusOr<std::unique_ptr<File>> file = memory.Open(path, OpenMode::kRead);
  ASSERT_TRUE(file.ok());
  char one[4];
  ReadPiece piece{0, one, sizeof one, 0};
  EXPECT_EQ((*file)->ReadPieces(std::span<ReadPiece>(&piece, 1)).number(), kIoReadFault);
  fs::remove_all(pattern);
}

TEST(Paths, FindNoCaseAndParts) {
  MemoryFileSystem files;
  files.Bytes("data/People.DBF");
  // The answer is the stored spelling, not the one asked for.
  EXPECT_EQ(FindNoCase(files, "data/PEOPLE.dbf"), "data/People.DBF");
  EXPECT_EQ(FindNoCase(files, "data/other.dbf"), std::nullopt);
  EXPECT_EQ(DirectoryOf("a/b/c.txt"), "a/b");
  EXPECT_EQ(DirectoryOf("c.txt"), "");
  EXPECT_EQ(BaseName("a/b/c.txt"), "c.txt");
  // An empty directory adds no slash, which fits the empty string DirectoryOf gives for a bare
  // name.
  EXPECT_EQ(JoinPath("", "x"), "x");
  EXPECT_EQ(JoinPath("a/", "x"), "a/x");
}

// The system's reasons beside the program's codes: the path is looked at
// again for a file not found or not opened; faults have their code's words.
TEST(FailureReason, NamesTheCauseAsTheSystemDoes) {
  namespace fs = std::filesystem;
  const std::string pattern = platform::testing::MakeTempDirectory("failure_reason");
  ASSERT_FALSE(pattern.empty());
  const fs::path dir = pattern;
  fs::create_directory(dir / "d.dbf");
  std::ofstream(dir / "plain.dbf") << "x";
  std::ofstream(dir / "locked.dbf") << "x";
  fs::permissions(dir / "locked.dbf", fs::perms::none);
  const std::string kMissing = std::strerror(ENOENT), kDirectory = std::strerror(EISDIR);
  // The reason can come from the path or from the code: with kIoOk, plain.dbf/x still gives
  // ENOTDIR, while plain.dbf, with nothing wrong to find, takes its words from the write or read
  // fault.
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
  // No directory is created: a file named below t/d.dbf is enough for that name to count as a
  // directory.
  memory.Bytes("t/d.dbf/inside");
  memory.Bytes("t/x.dbf");
  EXPECT_EQ(memory.FailureReason("t/d.dbf", kIoFileNotFound), kDirectory);
  EXPECT_EQ(memory.FailureReason("t/none.dbf", kIoFileNotFound), kMissing);
  EXPECT_EQ(memory.FailureReason("t/x.dbf", kIoAccessDenied), std::strerror(EACCES));
  EXPECT_EQ(memory.FailureReason("t/x.dbf", kIoWriteFault), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace platform
