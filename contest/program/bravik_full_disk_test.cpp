// bravik when the disk fills up: SAVE under a file-size limit and on a full
// file system says "ERROR SAVING GAME" and keeps the last good save whole;
// the exports, --help and the screen dumps, written to /dev/full, past a
// file-size limit or into a full file system, say why on standard error
// and end with status 1.
#include <gtest/gtest.h>

#include <string>

#include "platform/full_disk_fixture.h"
#include "platform/headless_terminal.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::DiskFault;
using platform::testing::NameOf;

const std::string kStart = "N\nN\n20\n";  // not a ham, no instructions, 20 metres

// Tune, call, get the exchange, send and log, `rounds` times.
std::string recipe(int rounds) {
  std::string keys;
  for (int k = 0; k < rounds; ++k) keys += "TUNE\nCALL\nCALL\nREPEAT\nSEND\nQSL\nLOG\n";
  return keys;
}

class BravikFullDiskTest : public platform::testing::FullDiskFixture {
 protected:
  static std::string bravik() { return "'" + std::string(BRAVIK_PROGRAM) + "'"; }

  // Plays `keys` in the work directory, the key script and the dumps kept
  // beside it; `limit_blocks` limits the program's file sizes, not the
  // dumps', which reach their file through a pipe. Returns the status.
  int play(const std::string& keys, int limit_blocks = -1) {
    std::ofstream(top_ / "keys.in", std::ios::binary) << keys;
    std::string run = bravik() + " --seed 7 --keys ../keys.in --dump -; echo $? > ../status";
    if (limit_blocks >= 0) run = "ulimit -f " + std::to_string(limit_blocks) + "; " + run;
    EXPECT_EQ(Run("( " + run + " ) | cat > ../dump.out"), 0);
    screens_ = platform::ParseDump(ReadText(top_ / "dump.out"), false);
    return std::stoi("0" + ReadText(top_ / "status"));
  }
  // Row `row` (1-based) of screen k, as dumped (UTF-8).
  std::string row(size_t k, int row) const { return screens_.at(k).rows.at(size_t(row - 1)); }

  // A game saved as DADU.DAT (with its DADU.LOG); then the same start
  // played on with more contacts and saved again into the full disk.
  void expectFailedSaveKeepsTheOld(int limit_blocks) {
    ASSERT_EQ(play(kStart + recipe(2) + "SAVE\n\nQRT\n"), 0);
    std::map<std::string, std::string> before = Files();
    ASSERT_EQ(before.count("DADU.DAT"), 1u);
    ASSERT_EQ(before.count("DADU.LOG"), 1u);
    EXPECT_EQ(play(kStart + recipe(6) + "SAVE\n\n<dump>QRT\n", limit_blocks), 0);
    ASSERT_GE(screens_.size(), 1u);
    EXPECT_NE(row(0, 20).find("ERROR SAVING GAME"), std::string::npos) << row(0, 20);
    EXPECT_TRUE(Files() == before) << "the last good save changed";
  }

  std::vector<platform::DumpedScreen> screens_;
};

TEST_F(BravikFullDiskTest, SaveUnderAFileSizeLimit) {
  // 8 KB: the save file takes about 12 KB.
  expectFailedSaveKeepsTheOld(16);
}

TEST_F(BravikFullDiskTest, SaveOnAFullFileSystem) {
  std::string why;
  if (!MountSmallFileSystem(1 << 20, &why)) GTEST_SKIP() << why;
  ASSERT_EQ(play(kStart + recipe(2) + "SAVE\n\nQRT\n"), 0);
  std::map<std::string, std::string> before = Files();
  FillLeaving(4 << 10);
  EXPECT_EQ(play(kStart + recipe(6) + "SAVE\n\n<dump>QRT\n"), 0);
  ASSERT_GE(screens_.size(), 1u);
  EXPECT_NE(row(0, 20).find("ERROR SAVING GAME"), std::string::npos) << row(0, 20);
  EXPECT_TRUE(Files() == before) << "the last good save changed";
}

TEST_F(BravikFullDiskTest, OutputThatCannotBeWritten) {
  ASSERT_EQ(play(kStart + recipe(2) + "SAVE\n\nQRT\n"), 0);
  std::ofstream(top_ / "keys.in", std::ios::binary) << kStart + "QRT\n";
  struct Case {
    const char* options;  // standard output is the one written
    const char* what;     // what the message says could not be written
  } const kCases[] = {
      {"--cabrillo DADU.DAT", "to standard output"},
      {"--adif DADU.DAT", "to standard output"},
      {"--help", "to standard output"},
      {"--seed 7 --keys ../keys.in --dump -", "the screen dump"},
  };
  const DiskFault kFaults[] = {DiskFault::kDevFull, DiskFault::kFileSizeLimit,
                               DiskFault::kFullFileSystem};
  for (DiskFault fault : kFaults) {
    if (fault == DiskFault::kFullFileSystem) {
      std::string why;
      if (!MountSmallFileSystem(1 << 20, &why)) GTEST_SKIP() << why;
      ASSERT_EQ(play(kStart + recipe(2) + "SAVE\n\nQRT\n"), 0);
      std::ofstream(top_ / "keys.in", std::ios::binary) << kStart + "QRT\n";
      FillLeaving(0);
    }
    std::map<std::string, std::string> before = Files();
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(NameOf(fault)) + ": " + c.options);
      std::string command = bravik() + " " + c.options;
      int limit = -1;
      std::string reason = "No space left on device";
      switch (fault) {
        case DiskFault::kDevFull:
          command += " > /dev/full";
          break;
        case DiskFault::kFileSizeLimit:
          // Appended to a file already past the limit, which leaves room
          // for the message.
          std::ofstream(top_ / "out.txt", std::ios::binary) << std::string(1024, '-');
          command += " >> ../out.txt";
          limit = 1;
          reason = "File too large";
          break;
        case DiskFault::kFullFileSystem:
          command += " > out.txt";
          break;
      }
      EXPECT_EQ(Run(command, limit), 1);
      std::string message = std::string("bravik: cannot write ") + c.what;
      EXPECT_NE(Stderr().find(message), std::string::npos) << Stderr();
      EXPECT_NE(Stderr().find(reason), std::string::npos) << Stderr();
      std::map<std::string, std::string> after = Files();
      after.erase("out.txt");
      EXPECT_TRUE(after == before);
    }
  }
}

}  // namespace
