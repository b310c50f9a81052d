// tablepen --pack and --reindex killed at real moments (strace injects
// SIGKILL at the Nth rename or fsync), and tablepen run beside another
// process that holds the table's lock. After every kill the next run sees
// the old table, memos and index whole, or the new ones, and no other file
// beside them. Skipped (with a message) where strace cannot trace.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using fixture::BinaryDir;

class TablepenCommitTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ / "t");
    // 30 people, every third deleted, each with a memo (some longer than a
    // block), and an index on the name.
    std::vector<fixture::Record> records;
    std::vector<std::string> memos;
    for (int i = 1; i <= 30; ++i) {
      std::string name = "P" + std::to_string(1000 - i * 7 % 31);
      std::string memo = "memo of " + name + std::string(i % 4 == 0 ? 600 : 0, 'x');
      memos.push_back(memo);
      records.push_back({i % 3 == 0, {name, "C" + std::to_string(i % 5), ""}});
    }
    std::vector<int> starts;
    std::vector<uint8_t> dbt = fixture::BuildDbt(memos, &starts);
    for (size_t i = 0; i < records.size(); ++i) records[i].values[2] = std::to_string(starts[i]);
    std::vector<uint8_t> dbf = fixture::BuildDbf(
        {{"NAME", 'C', 10, 0}, {"CITY", 'C', 4, 0}, {"NOTE", 'M', 10, 0}}, records);
    dbf[0] = 0x83;
    fixture::WriteFile(Path("T.DBF"), dbf);
    fixture::WriteFile(Path("T.DBT"), dbt);
    ASSERT_EQ(Tablepen({"--reindex", "T.DBF", "T.NDX", "NAME"}), 0) << Stderr();
    Snapshot();
  }

  std::string Path(const std::string& name) const { return (root_ / "t" / name).string(); }
  // Runs `prefix tablepen args` in the table's directory; the exit status.
  int Tablepen(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::string command = "cd '" + (root_ / "t").string() + "' && " + prefix + "timeout 60 '" +
                          BinaryDir() + "/tablepen'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " > '" + (root_ / "out").string() + "' 2> '" + (root_ / "err").string() + "'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) const {
    std::vector<uint8_t> bytes = fixture::ReadFile((root_ / name).string());
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Stdout() const { return Read("out"); }
  std::string Stderr() const { return Read("err"); }
  // The records, with memos, in the index's order, as --csv gives them.
  std::string IndexedCsv() {
    EXPECT_EQ(Tablepen({"--csv", "T.DBF", "T.NDX"}), 0) << Stderr();
    return Stdout();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "t"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Snapshot() {
    fs::remove_all(root_ / "saved");
    fs::copy(root_ / "t", root_ / "saved");
  }
  void Restore() {
    fs::remove_all(root_ / "t");
    fs::copy(root_ / "saved", root_ / "t");
  }
  bool StraceWorks() { return std::system("strace -f -o /dev/null true > /dev/null 2>&1") == 0; }

  fixture::ScratchDir scratch_{"tablepen_commit"};
  const fs::path root_ = scratch_.path();
};

TEST_F(TablepenCommitTest, KilledPackOrReindexLeavesTheOldStateOrTheNew) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  // The leak checker of a sanitizer build cannot run under ptrace.
  const std::string kTraced = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f ";
  struct Case {
    std::vector<std::string> args;
    const char* syscall;
  } const kCases[] = {
      {{"--pack", "T.DBF", "T.NDX"}, "rename"},
      {{"--pack", "T.DBF", "T.NDX"}, "fsync"},
      {{"--reindex", "T.DBF", "T.NDX", "CITY"}, "rename"},
      {{"--reindex", "T.DBF", "T.NDX", "CITY"}, "fsync"},
  };
  const std::vector<std::string> kFiles = {"T.DBF", "T.DBT", "T.NDX"};
  for (const Case& c : kCases) {
    Restore();
    const std::string old_csv = IndexedCsv();
    // A run traced to its end counts the calls, each a moment to die at.
    const std::string log = (root_ / "calls").string();
    ASSERT_EQ(Tablepen(c.args, kTraced + "-o '" + log + "' -e trace=" + c.syscall + " "), 0)
        << Stderr();
    const std::string calls = Read("calls");
    int kills = 0;
    const std::string call = std::string(" ") + c.syscall + "(";
    for (size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + 1))
      ++kills;
    // A pack renames its commit record twice, then table, memo and index.
    if (c.syscall == std::string("rename")) {
      EXPECT_EQ(kills, c.args[0] == "--pack" ? 5 : 3) << calls;
    }
    const std::string new_csv = IndexedCsv();
    ASSERT_NE(old_csv, new_csv);
    for (int n = 1; n <= kills + 1; ++n) {
      SCOPED_TRACE(c.args[0] + " killed at " + c.syscall + " " + std::to_string(n));
      Restore();
      const std::string strace = kTraced + "-o /dev/null -e trace=" + std::string(c.syscall) +
                                 " -e inject=" + c.syscall +
                                 ":signal=KILL:when=" + std::to_string(n) + " ";
      const int status = Tablepen(c.args, strace);
      if (n <= kills) {
        EXPECT_EQ(status, 128 + SIGKILL);
      } else {
        EXPECT_EQ(status, 0) << Stderr();
      }
      // The next run finishes or undoes what the killed one began.
      const std::string csv = IndexedCsv();
      EXPECT_TRUE(csv == old_csv || csv == new_csv) << csv;
      if (status == 0) {
        EXPECT_EQ(csv, new_csv);
      }
      EXPECT_EQ(Names(), kFiles);
    }
  }
}

// A process holding the table's lock (an open file description lock, as
// tablepen takes them) keeps --pack and --reindex from changing anything,
// and is named; a reader goes on beside a reader.
TEST_F(TablepenCommitTest, ATableLockedByAnotherProcessIsNotChanged) {
  fixture::WriteFile(
      (root_ / "holder.py").string(),
      std::string("import fcntl, os, struct, sys, time\n"
                  "fd = os.open(sys.argv[1], os.O_RDWR)\n"
                  "F_OFD_SETLK = 37\n"
                  "fcntl.fcntl(fd, F_OFD_SETLK,"
                  " struct.pack('hhqqi4x', fcntl.F_RDLCK, 0, 0, 0, 0))\n"
                  "with open(sys.argv[2] + '.new', 'w') as f: f.write(str(os.getpid()))\n"
                  "os.rename(sys.argv[2] + '.new', sys.argv[2])\n"
                  "time.sleep(60)\n"));
  const std::string pid_file = (root_ / "holder.pid").string();
  const std::string start = "python3 '" + (root_ / "holder.py").string() + "' '" + Path("T.DBF") +
                            "' '" + pid_file + "' > /dev/null 2>&1 &";
  ASSERT_EQ(std::system(start.c_str()), 0);
  for (int i = 0; i < 200 && !fs::exists(pid_file); ++i) usleep(50 * 1000);
  ASSERT_TRUE(fs::exists(pid_file));
  const int holder = std::stoi(Read("holder.pid"));
  const std::string before = Read("t/T.DBF");
  const std::string busy =
      "tablepen: error 33: T.DBF is in use by process " + std::to_string(holder) + "\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--pack", "T.DBF", "T.NDX"},
                                               {"--reindex", "T.DBF", "T.NDX", "CITY"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(Tablepen(args), 1);
    EXPECT_EQ(Stderr(), busy);
    EXPECT_EQ(Stdout(), "");
    EXPECT_EQ(Read("t/T.DBF"), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"T.DBF", "T.DBT", "T.NDX"}));
  }
  EXPECT_EQ(Tablepen({"--csv", "T.DBF", "T.NDX"}), 0) << Stderr();
  EXPECT_EQ(Tablepen({"--info", "T.DBF"}), 0) << Stderr();
  kill(holder, SIGTERM);
}

}  // namespace
}  // namespace viewer
