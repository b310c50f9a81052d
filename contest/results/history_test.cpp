/*
 * Checks the history code at three levels: single lines as pure text, the file with its directory
 * and path, and the finished listing. The line and listing tests need no files and build their
 * entries with entry(). The file tests run on the real file system, in a temporary directory that
 * the fixture makes the data directory through XDG_DATA_HOME, so a developer's own history is not
 * touched.
 */
#include "contest/results/history.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/test_files.h"

namespace bravik {
namespace {

namespace fs = std::filesystem;

// Only the date and the verified score vary, as these are what the tests tell entries apart by.
// wpm, farnsworth and copy keep their defaults, and 95 minutes encodes as 01:35.
HistoryEntry entry(std::string date, int64_t verified) {
  HistoryEntry e;
  e.date = std::move(date);
  e.call = "K1ABC/3";
  e.seed = 7;
  e.qsos = 10;
  e.sections = 8;
  e.score = 160;
  e.verified = verified;
  e.operatingMinutes = 95;
  e.rate = 6;
  return e;
}

TEST(HistoryTest, LinesRoundTripWithQuotingAndRefuseWhatIsWrong) {
  HistoryEntry e = entry("2026-11-19 21:05", 120);
  e.call = "W1\"A,B\"";  // a typed call may hold anything
  e.wpm = 20;
  e.farnsworth = 12;
  e.copy = true;
  // The largest uint64_t, which parseNumber must take without its overflow test refusing it.
  e.seed = 18446744073709551615u;
  const std::string line = encodeHistoryLine(e);
  EXPECT_EQ(line,
            "2026-11-19 21:05,\"W1\"\"A,B\"\"\",18446744073709551615,20,12,1,10,8,160,120,01:35,6");
  HistoryEntry back;
  ASSERT_TRUE(decodeHistoryLine(line, &back).ok());
  EXPECT_EQ(back, e);
  e.rate.reset();  // no rate at 0:00 of operating time
  ASSERT_TRUE(decodeHistoryLine(encodeHistoryLine(e), &back).ok());
  EXPECT_EQ(back, e);

  struct Case {
    const char* line;
    const char* reason;
  } const kCases[] = {
      {"2026-11-19 21:05,K1ABC,7,0,0,0,1,1,2,2,00:10", "11 columns, not 12"},
      {"2026-11-19 21:05,\"K1ABC,7,0,0,0,1,1,2,2,00:10,6", "a quote left open"},
      {"2026-11-19 21:05,K1ABC,-7,0,0,0,1,1,2,2,00:10,6", "column seed is not a number"},
      {"2026-11-19 21:05,K1ABC,7,0,0,2,1,1,2,2,00:10,6", "column copy is not 0 or 1"},
      {"2026-11-19 21:05,K1ABC,7,0,0,0,1,1,2,2,0010,6", "column operating is not HH:MM"},
      {"2026-11-19 21:05,K1ABC,7,0,0,0,1,1,2,2,00:60,6", "column operating is not HH:MM"},
      {"2026-11-19 21:05,K1ABC,7,0,0,0,1,1,2,2,00:10,x", "column rate is not a number"},
  };
  // Each case spoils one thing in an otherwise good line, so the reason expected is the first and
  // only one to arise.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // Compares the whole entry after the failure to prove that columns decoded before the bad one
    // do not leak into *out.
    HistoryEntry untouched = entry("x", 1), out = untouched;
    platform::Status status = decodeHistoryLine(c.line, &out);
    EXPECT_EQ(status.message(), c.reason);
    EXPECT_EQ(out, untouched);
  }
}

// A data directory of its own under the temporary directory.
class HistoryFileTest : public ::testing::Test {
 protected:
  // Has to run before historyPath is called, which looks up the data directory from the
  // environment.
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("history_test");
    ASSERT_FALSE(dir_.empty());
    const char* before = getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    if (before != nullptr) before_ = before;
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_DATA_HOME", before_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string contents(const fs::path& path) {
    // Binary mode keeps the line ends as written, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
  std::string before_;
};

// The steps build on one another: the first append creates directory and heading, the second must
// add only its line, and the damaged line then joins those two.
TEST_F(HistoryFileTest, AppendMakesTheDirectoryAndTheHeadingOnce) {
  platform::StatusOr<std::string> path = historyPath();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, (dir_ / "bravik" / "history.csv").string());
  ASSERT_TRUE(appendHistory(platform::PosixFiles(), *path, entry("2026-11-19 21:05", 1)).ok());
  ASSERT_TRUE(appendHistory(platform::PosixFiles(), *path, entry("2026-11-20 08:00", 2)).ok());
  EXPECT_EQ(contents(*path), std::string(kHistoryHeading) + "\n" +
                                 encodeHistoryLine(entry("2026-11-19 21:05", 1)) + "\n" +
                                 encodeHistoryLine(entry("2026-11-20 08:00", 2)) + "\n");
  // A line damaged by hand is passed over and counted.
  std::ofstream(*path, std::ios::app) << "not,a,game\n";
  int skipped = 0;
  platform::StatusOr<std::vector<HistoryEntry>> entries =
      readHistory(platform::PosixFiles(), *path, &skipped);
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ(entries->size(), 2u);
  EXPECT_EQ(skipped, 1);
  // A data directory that is a file cannot take the history.
  fs::remove_all(dir_ / "bravik");
  // With a plain file where the directory should be, the path can be neither made nor opened.
  std::ofstream(dir_ / "bravik") << "a file";
  EXPECT_EQ(appendHistory(platform::PosixFiles(), *path, entry("x", 1)).kind(),
            platform::Status::Kind::kIoError);
  // Without XDG_DATA_HOME: the home directory's .local/share.
  unsetenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0') {
    EXPECT_EQ(*historyPath(), std::string(home) + "/.local/share/bravik/history.csv");
  }
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored, as the rules say
  if (home != nullptr && *home != '\0') {
    EXPECT_EQ(*historyPath(), std::string(home) + "/.local/share/bravik/history.csv");
  }
}

// Twelve games are two more than either list holds, so both cuts are tested. By score the days run
// 6, 12, 11, 10, 8, 7, 5, 4, 3, 9, which leaves out days 1 and 2.
TEST(HistoryListingTest, BestTenByVerifiedScoreAndLastTenNewestFirst) {
  std::vector<HistoryEntry> entries;
  for (int k = 0; k < 12; ++k) {
    char date[32];
    std::snprintf(date, sizeof date, "2026-11-%02d 10:00", k + 1);
    // Verified scores 0, 10, 20, ... with day 6 the best and day 3 and 9 equal.
    int64_t verified = k == 5 ? 500 : k == 8 ? 20 : k * 10;
    entries.push_back(entry(date, verified));
  }
  entries[3].wpm = 25;
  entries[3].copy = true;
  std::string text = formatHistory(entries);
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Title, column heading and ten rows, then the blank line, second title, second heading and ten
  // rows: 25 lines, so the second list's rows start at index 15.
  ASSERT_EQ(lines.size(), 1u + 1 + 10 + 1 + 1 + 1 + 10);
  EXPECT_EQ(lines[0], "The best 10 games, by verified score:");
  EXPECT_EQ(lines[2].substr(0, 18), "  2026-11-06 10:00");
  EXPECT_EQ(lines[3].substr(0, 18), "  2026-11-12 10:00");
  // Equal scores keep the earlier game first: day 3 before day 9.
  const std::string best = text.substr(0, text.find("The last"));
  // Searches only the first list, since the second runs newest first and has day 9 before day 3.
  EXPECT_LT(best.find("2026-11-03"), best.find("2026-11-09"));
  EXPECT_EQ(best.find("2026-11-01"), std::string::npos);  // the two lowest are out
  EXPECT_EQ(lines[13], "The last 10 games, the newest first:");
  EXPECT_EQ(lines[15].substr(0, 18), "  2026-11-12 10:00");
  // The tenth row from the end of twelve games is day 3.
  EXPECT_EQ(lines[24].substr(0, 18), "  2026-11-03 10:00");
  EXPECT_NE(text.find("25 copy"), std::string::npos);
  EXPECT_EQ(formatHistory({}), "No games in the history yet.\n");
  // One game is named in the singular.
  const std::string one = formatHistory({entry("2026-11-01 10:00", 5)});
  EXPECT_EQ(one.substr(0, one.find('\n')), "The best game, by verified score:");
  EXPECT_NE(one.find("\nThe last game:\n"), std::string::npos) << one;
}

}  // namespace
}  // namespace bravik
