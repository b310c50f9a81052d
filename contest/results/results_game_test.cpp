// The results of whole games of the program: the history line each game
// adds, and --history, --summary and --report on a game saved by a key
// script.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/test_files.h"

namespace {

namespace fs = std::filesystem;

class ResultsGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("results_game_test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs bravik in the test's directory with its own data directory;
  // returns the exit status, standard output in *out.
  int bravik(const std::string& arguments, std::string* out = nullptr) {
    const char* binary_dir = std::getenv("RADIO_BINARY_DIR");
    const std::string binary = (fs::path(binary_dir != nullptr ? binary_dir : ".") / "bravik");
    const std::string command = "cd '" + dir_.string() + "' && XDG_DATA_HOME='" +
                                (dir_ / "data").string() + "' '" + binary + "' " + arguments +
                                " > out.txt 2> err.txt";
    int raw = std::system(command.c_str());
    if (out != nullptr) *out = platform::testing::ReadFileText(dir_ / "out.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string play(const std::string& keys, const std::string& options) {
    std::ofstream(dir_ / "keys.in") << keys;
    EXPECT_EQ(bravik("--keys keys.in --dump dump.out " + options), 0);
    return platform::testing::ReadFileText(dir_ / "dump.out");
  }
  std::string historyText() {
    return platform::testing::ReadFileText(dir_ / "data" / "bravik" / "history.csv");
  }

  fs::path dir_;
};

std::string recipe(int rounds) {
  std::string keys;
  for (int k = 0; k < rounds; ++k) keys += "TUNE\nCALL\nCALL\nREPEAT\nSEND\nQSL\nLOG\n";
  return keys;
}

// The QSO'S, SECTIONS and SCORE figures of the STATUS box of the last screen.
std::string statusFigures(const std::string& dump) {
  std::vector<std::string> rows;
  std::stringstream in(dump);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  // Row 21 of the last 25: "║  12          10       240     ║".
  std::string row = rows[rows.size() - 25 + 20];
  std::smatch m;
  EXPECT_TRUE(std::regex_search(row, m, std::regex("\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+\xE2")));
  return m.size() == 4 ? m[1].str() + "," + m[2].str() + "," + m[3].str() : "";
}

TEST_F(ResultsGameTest, EveryEndedGameAddsItsLineToTheHistory) {
  const std::string dump = play("N\nN\n20\n" + recipe(12) + "QRT\n", "--seed 7");
  const std::string figures = statusFigures(dump);
  std::string history = historyText();
  ASSERT_EQ(history.substr(0, history.find('\n')),
            "date,call,seed,wpm,farnsworth,copy,qsos,sections,score,verified,operating,rate");
  std::string line = history.substr(history.find('\n') + 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      line, m,
      std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d,Q9XYZ,7,0,0,0,(\\d+),(\\d+),(\\d+),(\\d+),"
                 "(\\d\\d:\\d\\d),(\\d*)\n")));
  EXPECT_EQ(m[1].str() + "," + m[2].str() + "," + m[3].str(), figures);
  EXPECT_EQ(m[4], m[3]);  // no busted contacts outside copy mode
  // The end of a key script's input ends the game as QRT does: a second line.
  std::ofstream(dir_ / "keys.in") << "Y\nK1ABC\n1970\nN\n40\nTUNE\n";
  EXPECT_EQ(bravik("--keys keys.in --dump dump.out --seed 9"), 3);
  history = historyText();
  EXPECT_NE(history.find("\n2", history.find("Q9XYZ,7,")), std::string::npos);
  EXPECT_NE(history.find(",K1ABC/3,9,0,0,0,0,0,0,0,00:"), std::string::npos);
  // A game ended in its start-up dialogue is no game.
  std::ofstream(dir_ / "keys.in") << "N\n";
  EXPECT_EQ(bravik("--keys keys.in --dump dump.out --seed 10"), 3);
  EXPECT_EQ(historyText().find(",10,0,0,0,"), std::string::npos);

  std::string listing;
  ASSERT_EQ(bravik("--history", &listing), 0);
  EXPECT_NE(listing.find("The best 2 games, by verified score:"), std::string::npos);
  EXPECT_NE(listing.find(" K1ABC/3 "), std::string::npos);
}

TEST_F(ResultsGameTest, SummaryAndReportOfASavedGame) {
  const std::string dump = play("N\nN\n20\n" + recipe(15) + "SAVE\nGAME1\nQRT\n", "--seed 7");
  const std::string figures = statusFigures(dump);
  std::string summary;
  ASSERT_EQ(bravik("--summary GAME1", &summary), 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      summary, m, std::regex("QSOs +(\\d+)\n  Sections +(\\d+) of 75\n  Score +(\\d+)\n")));
  EXPECT_EQ(m[1].str() + "," + m[2].str() + "," + m[3].str(), figures);
  // Every QSO is counted on its band and in its hour.
  ASSERT_TRUE(std::regex_search(summary, m, std::regex("\n  20 m +(\\d+) #")));
  EXPECT_EQ(m[1], figures.substr(0, figures.find(',')));
  EXPECT_NE(summary.find("QSOs by clock hour (GMT)\n  19/21h"), std::string::npos);
  EXPECT_NE(summary.find("Sections still missing ("), std::string::npos);

  std::string report;
  ASSERT_EQ(bravik("--report GAME1", &report), 0);
  EXPECT_EQ(report.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_NE(report.find("<td>QSOs</td><td class=\"n\">" + figures.substr(0, figures.find(','))),
            std::string::npos);

  EXPECT_EQ(bravik("--summary NONE"), 1);
  EXPECT_EQ(platform::testing::ReadFileText(dir_ / "err.txt"), "bravik: cannot read NONE\n");
  EXPECT_EQ(bravik("--summary GAME1 --report GAME1"), 2);  // a usage error
}

}  // namespace
