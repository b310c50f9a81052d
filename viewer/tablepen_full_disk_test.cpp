// tablepen's batch options when the disk fills up: standard output on
// /dev/full, a file-size limit and a full file system. Each must say so
// clearly, end with the status the README gives, and leave the table, its
// memos and its index as they were (no stray temporary file either); only
// --pack and --reindex, which have changed their files by the time they
// write their report line, end with 4 when that line is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/full_disk_fixture.h"
#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

using fixture::BinaryDir;
using platform::testing::DiskFault;
using platform::testing::NameOf;

constexpr int kRecords = 2000;
constexpr uint32_t kLiveRecords = kRecords - (kRecords + 2) / 3;  // every third is deleted

struct BatchCase {
  const char* args;
  bool changes;        // --pack and --reindex replace files
  int limit_blocks;    // ulimit -f that its writes run into (512-byte blocks)
  size_t room;         // bytes left on the full file system
  const char* failed;  // standard error after a refused write of its own files
};

// The CSVs are far above 20 KB, the new memo file and index too; --info
// writes less than 1 KB, so it gets no room at all: its output is appended
// to a file already past its limit (which leaves room for the message).
// clang-format off
const BatchCase kBatchCases[] = {
    {"--csv P",                false, 40, 24 << 10, "cannot write to standard output: "},
    {"--csv P NAMES",          false, 40, 24 << 10, "cannot write to standard output: "},
    {"--info P",               false,  1,        0, "cannot write to standard output: "},
    {"--pack P NAMES",         true,  40, 24 << 10, "error "},
    {"--reindex P NAMES NAME", true,  40, 24 << 10, "error "},
};
// clang-format on

class TablepenFullDiskTest : public platform::testing::FullDiskFixture {
 protected:
  std::string Tablepen() const { return "'" + BinaryDir() + "/tablepen'"; }

  // 2000 records with a memo each, every third marked deleted, and an
  // index on NAME made by the program itself.
  void MakeTable() {
    std::vector<std::string> memos;
    for (int i = 0; i < kRecords; ++i) {
      std::string text;
      for (int k = 0; k < 3; ++k) text += "memo text of record " + std::to_string(i) + " ";
      memos.push_back(text);
    }
    std::vector<int> starts;
    fixture::WriteFile((dir_ / "P.DBT").string(), fixture::BuildDbt(memos, &starts));
    std::vector<fixture::Record> records;
    for (int i = 0; i < kRecords; ++i)
      records.push_back(
          {i % 3 == 0, {"Name " + std::to_string(100000 - i), std::to_string(starts[i])}});
    fixture::WriteFile((dir_ / "P.DBF").string(),
                       fixture::BuildDbf({{"NAME", 'C', 40, 0}, {"NOTES", 'M', 10, 0}}, records,
                                         /*memo=*/true));
    ASSERT_EQ(Run(Tablepen() + " --reindex P NAMES NAME > /dev/null"), 0) << Stderr();
  }

  // Checks what a run left: its status, its message and the files.
  void Expect(const BatchCase& c, DiskFault fault, int status,
              const std::map<std::string, std::string>& before) {
    std::map<std::string, std::string> after = Files();
    after.erase("out.txt");
    const bool written = fault == DiskFault::kDevFull && c.changes;
    EXPECT_EQ(status, written ? 4 : 1);
    std::string reason =
        fault == DiskFault::kFileSizeLimit ? "File too large" : "No space left on device";
    std::string message = fault == DiskFault::kDevFull
                              ? "tablepen: cannot write to standard output: " + reason + "\n"
                              : std::string("tablepen: ") + c.failed;
    EXPECT_EQ(Stderr().substr(0, message.size()), message) << Stderr();
    if (fault != DiskFault::kDevFull && !c.changes) {
      EXPECT_NE(Stderr().find(reason), std::string::npos);
    }
    if (!written) {
      EXPECT_TRUE(after == before) << "the files changed";
      return;
    }
    // The work was done whole; only its report was lost.
    ASSERT_EQ(after.size(), before.size());
    std::string dbf = after["P.DBF"];
    fixture::Table table = fixture::ReadDbf(std::vector<uint8_t>(dbf.begin(), dbf.end()));
    EXPECT_EQ(table.count, std::string(c.args).find("--pack") == 0 ? kLiveRecords : kRecords);
  }
};

TEST_F(TablepenFullDiskTest, StandardOutputOnDevFull) {
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.args);
    MakeTable();
    std::map<std::string, std::string> before = Files();
    int status = Run(Tablepen() + " " + c.args + " > /dev/full");
    Expect(c, DiskFault::kDevFull, status, before);
  }
}

TEST_F(TablepenFullDiskTest, FileSizeLimit) {
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.args);
    MakeTable();
    std::map<std::string, std::string> before = Files();
    fixture::WriteFile((top_ / "out.txt").string(), std::string(1024, '-'));
    int status = Run(Tablepen() + " " + c.args + " >> ../out.txt", c.limit_blocks);
    Expect(c, DiskFault::kFileSizeLimit, status, before);
  }
}

TEST_F(TablepenFullDiskTest, FullFileSystem) {
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.args);
    std::string why;
    if (!MountSmallFileSystem(4 << 20, &why)) GTEST_SKIP() << why;
    MakeTable();
    FillLeaving(c.room);
    std::map<std::string, std::string> before = Files();
    int status = Run(Tablepen() + " " + c.args + " > out.txt");
    Expect(c, DiskFault::kFullFileSystem, status, before);
    Unmount();
  }
}

TEST_F(TablepenFullDiskTest, ScreenDumpsThatCannotBeWritten) {
  MakeTable();
  std::map<std::string, std::string> before = Files();
  // Forty screens, far more than a pipe holds.
  std::string keys = "\n";
  for (int i = 0; i < 40; ++i) keys += "<dump>";
  fixture::WriteFile((top_ / "keys.txt").string(), keys + "<End>\n");
  struct Case {
    const char* output;
    int status;
    const char* message;
  } const kCases[] = {
      {"> /dev/full", 1,
       "tablepen: cannot write the screen dump to standard output: No space left on device\n"},
      // A reader that has gone: quietly.
      {"| head -c 100 > /dev/null", 141, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.output);
    // The run ends at the failed dump, closing the table as at the end of
    // its script.
    Run("{ " + Tablepen() + " --keys ../keys.txt --dump - P NAMES; echo $? > ../status; } " +
        c.output);
    EXPECT_EQ(ReadText(top_ / "status"), std::to_string(c.status) + "\n");
    EXPECT_EQ(Stderr(), c.message);
    EXPECT_TRUE(Files() == before);
  }
}

TEST_F(TablepenFullDiskTest, ReaderThatLeavesEarlyEndsTheOutputQuietly) {
  MakeTable();
  // The CSV is far larger than what a pipe holds.
  Run("{ " + Tablepen() + " --csv P NAMES; echo $? > ../status; } | head -1 > ../first");
  EXPECT_EQ(ReadText(top_ / "status"), "141\n");
  EXPECT_EQ(Stderr(), "");
  EXPECT_EQ(ReadText(top_ / "first"), "_recno,_deleted,NAME,NOTES\r\n");
}

TEST_F(TablepenFullDiskTest, ViewerAppendPastAFileSizeLimit) {
  MakeTable();
  std::map<std::string, std::string> before = Files();
  // Append a record, F10 writes it: the table may not grow, so the error
  // box shows error 101 and the program goes on to " Exit".
  fixture::WriteFile((top_ / "keys.txt").string(),
                     std::string("\n<Right>\nabc<F10><dump><Esc><Esc><Esc><End>\n"));
  EXPECT_EQ(Run(Tablepen() + " --keys ../keys.txt --dump ../dump.txt P NAMES", 40), 0) << Stderr();
  std::string dump = ReadText(top_ / "dump.txt");
  EXPECT_NE(dump.find("Error 101"), std::string::npos) << dump;
  EXPECT_TRUE(Files() == before);
}

}  // namespace
}  // namespace viewer
