// The memo editor inside the tablepen program, as a user meets it: the real
// binary on a key script, a memo of several pages opened from the record
// form, paged through, typed into with word wrap and kept; the memo file is
// then read back byte by byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

using fixture::BinaryDir;

class MemoProgramTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Runs tablepen on NOTES.DBF with `keys`; returns the exit status and
  // keeps the dumped screens (rows as UTF-8 text, trailing blanks removed).
  int Run(const std::string& keys) {
    fixture::WriteFile(PathOf("keys.txt"), keys);
    std::string command = "cd '" + dir_.string() + "' && timeout 20 '" + BinaryDir() +
                          "/tablepen' --keys keys.txt --dump dump.txt NOTES.DBF"
                          " > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    dumps_.clear();
    std::ifstream in(PathOf("dump.txt"), std::ios::binary);
    std::vector<std::string> dump;
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      dump.push_back(line);
      if (dump.size() == 25) dumps_.push_back(std::move(dump)), dump.clear();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Row(size_t dump, int row) const {
    return dumps_.at(dump).at(static_cast<size_t>(row - 1));
  }

  fixture::ScratchDir scratch_{"memo_program_test"};
  const fs::path dir_ = scratch_.path();
  std::vector<std::vector<std::string>> dumps_;
};

// Row 24 while the editor runs: its keys, then column and line from column 55.
std::string StatusRow(const std::string& numbers) {
  std::string keys = " F1 for Help    CTRL-END to Quit    ESC to Abort";
  keys.resize(53, ' ');
  std::string tail = numbers;
  tail.resize(25, ' ');
  return "│" + keys + tail + "│";
}

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + (i < to ? "\r\n" : "");
  return text;
}

TEST_F(MemoProgramTest, EditAMemoOfSeveralPages) {
  std::vector<int> starts;
  fixture::WriteFile(PathOf("NOTES.DBT"), fixture::BuildDbt({Lines(1, 30)}, &starts));
  fixture::WriteFile(PathOf("NOTES.DBF"),
                     fixture::BuildDbf({{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}},
                                       {{false, {"Ann", std::to_string(starts[0])}}}, true));
  std::string typed = " ";
  for (int i = 0; i < 14; ++i) typed += "abcd ";
  typed += "end";
  // Information screen, Edit, Enter on NAME, "y" at "  Edit ? ": the
  // editor. PgDn, then type at the end of line 22 past the width; F1 and
  // a key; Ctrl-End keeps the text; "n" at the question, F10 writes the
  // record, ESC leaves the form and End Enter exits.
  ASSERT_EQ(Run("\n\n\ny<dump><PgDn><dump><End>" + typed +
                "<dump><F1><dump>x<PgUp><dump>"
                "<C-End>n<F10><Esc><End>\n"),
            0);
  ASSERT_GE(dumps_.size(), 5u);
  EXPECT_EQ(Row(0, 1), "line 1");
  EXPECT_EQ(Row(0, 22), "line 22");
  EXPECT_EQ(Row(0, 24), StatusRow("Col:  1   Line: 1"));
  EXPECT_EQ(Row(1, 1), "line 22");
  EXPECT_EQ(Row(1, 9), "line 30");
  EXPECT_EQ(Row(1, 10), "");
  std::string wrapped = "line 22 ";
  for (int i = 0; i < 13; ++i) wrapped += "abcd ";
  EXPECT_EQ(Row(2, 1), wrapped.substr(0, wrapped.size() - 1));
  EXPECT_EQ(Row(2, 2), "abcd end");
  EXPECT_EQ(Row(2, 3), "line 23");
  EXPECT_EQ(Row(2, 24), StatusRow("Col:  9   Line: 23"));
  EXPECT_EQ(Row(3, 3), "line 23" + std::string(21, ' ') + "│Toggle Ins  - Ins    │");
  // PgUp: line 1 at the top again, the help box gone.
  EXPECT_EQ(Row(4, 1), "line 1");
  EXPECT_EQ(Row(4, 3), "line 3");

  // The memo still fits its block and is rewritten in place.
  std::vector<uint8_t> dbt = fixture::ReadFile(PathOf("NOTES.DBT"));
  EXPECT_EQ(fixture::MemoAt(dbt, starts[0]),
            Lines(1, 21) + "\r\n" + wrapped + "\x8D\n" + "abcd end\r\n" + Lines(23, 30));
}

}  // namespace
}  // namespace viewer
