// Whole games of bravik as a contester plays them: key scripts on the
// headless back end with a fixed seed and the shipped DADU.SS. Contacts and
// the log, the penalty counters, score and rate, breaks, SAVE and RESTORE
// with their failures, and the log exports of the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "contest/testing/tlf_import.h"
#include "platform/headless_terminal.h"
#include "platform/test_files.h"

namespace {

namespace fs = std::filesystem;
using bravik::importIntoTlf;
using bravik::TlfImport;
using bravik::tlfProgram;
using bravik::words;

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

fs::path binary() {
  const char* dir = std::getenv("RADIO_BINARY_DIR");
  return fs::path(dir != nullptr ? dir : ".") / "bravik";
}

fs::path sourceDir() {
  const char* dir = std::getenv("RADIO_SOURCE_DIR");
  return fs::path(dir != nullptr ? dir : "..");
}

// A fresh directory for one test, removed at the end.
class WorkDir {
 public:
  WorkDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("bravik_game_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~WorkDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct GameRun {
  int status = -1;
  std::vector<std::vector<std::string>> screens;  // rows 1-25 of each dump
  std::string out, err;                           // of an export
  const std::vector<std::string>& screen(int k) const {
    return screens[k < 0 ? screens.size() + k : k];
  }
  // Row `row` (1-based) of screen k, columns `from`..`from + length - 1`.
  std::string text(int k, int row, int from, int length) const {
    const std::string& line = screen(k)[row - 1];
    // The dump is UTF-8; the tests read plain ASCII parts of it.
    std::string ascii;
    for (size_t i = 0; i < line.size();) {
      unsigned char c = line[i];
      size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ascii += c < 0x80 ? static_cast<char>(c) : '#';
      i += n;
    }
    return ascii.substr(from - 1, length);
  }
};

std::string shell(const std::string& text) { return "'" + text + "'"; }

// Runs bravik in `dir` on `script` (dumps where it says <dump>, and at the end).
GameRun play(const fs::path& dir, const std::string& script,
             const std::string& options = "--seed 7") {
  writeFile(dir / "keys.in", script);
  fs::remove(dir / "dump.out");
  std::string command = "cd " + shell(dir.string()) + " && " + shell(binary().string()) +
                        " --keys keys.in --dump dump.out " + options + " > /dev/null 2>&1";
  GameRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (platform::DumpedScreen& screen :
       platform::ParseDump(platform::testing::ReadFileText(dir / "dump.out"), false))
    run.screens.push_back(std::move(screen.rows));
  return run;
}

// Runs bravik with `options` only (the exports), keeping its outputs;
// standard output goes to `out` in `dir`.
GameRun runExport(const fs::path& dir, const std::string& options,
                  const std::string& out = "export.out") {
  std::string command = "cd " + shell(dir.string()) + " && " + shell(binary().string()) + " " +
                        options + " > " + shell(out) + " 2> export.err";
  GameRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = platform::testing::ReadFileText(dir / "export.out");
  run.err = platform::testing::ReadFileText(dir / "export.err");
  return run;
}

std::vector<std::string> splitLines(const std::string& text, const std::string& end = "\r\n") {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t e; (e = text.find(end, start)) != std::string::npos; start = e + end.size())
    lines.push_back(text.substr(start, e - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

int number(const std::string& text) { return std::stoi(text); }

const std::string kStart = "N\nN\n20\n";  // not a ham, no instructions, 20 metres

// With seed 7 the first station found on 20 metres asks QRZ; CALL twice
// brings it into contact, and after a premature LOG it is logged.
const std::string kFirstContact =
    "TUNE\nCALL\nCALL\nREPEAT\nSEND\nQSL\nLOG\n<dump>SEND\nLOG\n<dump>LOG\n<dump>";

// The recipe of the long games: tune, call, get the exchange, send, log.
std::string recipe(int rounds) {
  std::string keys;
  for (int k = 0; k < rounds; ++k) keys += "TUNE\nCALL\nCALL\nREPEAT\nSEND\nQSL\nLOG\n";
  return keys;
}

TEST(BravikGame, ContactLoggedWithDupeAndLid) {
  WorkDir dir;
  GameRun run = play(dir.path(), kStart + kFirstContact + "QRT\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.screens.size(), 3u);
  // The premature LOG: refused, a LID, the status line not yet redrawn.
  EXPECT_EQ(run.text(0, 18, 2, 25), "SEND HIM HIS REPORT FIRST");
  EXPECT_EQ(run.text(0, 24, 53, 19), "C-DUPS  0  C-LID  0");
  // Logged: the entry at the bottom of LOG ENTRIES, character by character.
  const std::string entry = "68/11/19 21:00 20  001A KA2ZGE     58 NNJ   ";
  ASSERT_EQ(entry.size(), 44u);
  EXPECT_EQ(run.text(1, 15, 2, 44), entry);
  EXPECT_EQ(run.text(1, 14, 2, 44), std::string(44, ' '));
  EXPECT_EQ(run.text(1, 24, 1, 20), "BAND 20 NEXT QSO= 2 ");
  // The STATUS box: 1 QSO, 1 section, 2 points; NNJ blanked.
  EXPECT_EQ(run.text(1, 21, 48, 30), "  1           1       2       ");
  EXPECT_EQ(run.text(1, 4, 72, 6), "      ");
  EXPECT_EQ(run.text(1, 4, 66, 6), "NY-LI ");
  // Logged again: a dupe.
  EXPECT_EQ(run.text(2, 18, 2, 18), "IN THE LOG ALREADY");
  EXPECT_EQ(run.text(-1, 24, 53, 19), "C-DUPS  1  C-LID  1");
}

TEST(BravikGame, ScoreSectionsAndRateMatchTheLog) {
  WorkDir dir;
  GameRun run = play(dir.path(), kStart + recipe(40) + "<dump>QRT\n");
  ASSERT_EQ(run.status, 0);
  const int screen = static_cast<int>(run.screens.size()) - 2;
  int qsos = number(run.text(screen, 21, 49, 6));
  int sections = number(run.text(screen, 21, 61, 6));
  int score = number(run.text(screen, 21, 69, 8));
  EXPECT_GT(qsos, 10);
  EXPECT_EQ(score, qsos * 2 * sections);
  // NEXT QSO is one more than the QSOs.
  EXPECT_EQ(number(run.text(screen, 24, 19, 5)), qsos + 1);
  // Sections: the blanked cells of SECTIONS NEEDED.
  int blank = 0;
  for (int row = 3; row <= 17; ++row)
    for (int col = 48; col <= 72; col += 6) blank += run.text(screen, row, col, 6) == "      ";
  EXPECT_EQ(blank, sections);
  // Rate: QSOs per hour of the elapsed time shown.
  std::smatch m;
  std::string line = run.text(screen, 24, 1, 80);
  ASSERT_TRUE(std::regex_search(line, m, std::regex("ELAPSED (\\d\\d):(\\d\\d)")));
  int minutes = 60 * number(m[1]) + number(m[2]);
  ASSERT_GT(minutes, 0);
  EXPECT_EQ(number(run.text(screen, 22, 57, 6)), 60 * qsos / minutes);
  EXPECT_EQ(run.text(screen, 22, 47, 10), "# RATE    ");
}

TEST(BravikGame, SameSeedSameGame) {
  WorkDir dir;
  std::string keys = kStart + recipe(15) + "BREAK\n0\n20\n" + recipe(5) + "QRT\n";
  GameRun a = play(dir.path(), keys);
  GameRun b = play(dir.path(), keys);
  GameRun c = play(dir.path(), keys, "--seed 8");
  EXPECT_EQ(a.screens, b.screens);
  EXPECT_NE(a.screens, c.screens);
}

TEST(BravikGame, ShortBreakIsRefused) {
  WorkDir dir;
  GameRun run = play(dir.path(), kStart + "BREAK\n0\n10\n<dump>0\n15\n<dump>QRT\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.text(0, 18, 2, 24), "THAT'S AGAINST THE RULES");
  EXPECT_EQ(run.text(0, 19, 2, 17), "15 MINUTE MINIMUM");
  EXPECT_EQ(run.text(0, 23, 1, 10), "HOURS ?   ");
  // 0 hours 15 minutes is taken: the clock moves, the operating time stays.
  EXPECT_NE(run.screen(1)[23].find("TIME (GMT) 21:15 ELAPSED 00:00 C-DUPS  0  C-LID  1 "),
            std::string::npos)
      << run.screen(1)[23];
}

TEST(BravikGame, SaveAtTheStartIsTheExpectedFile) {
  WorkDir dir;
  GameRun run = play(dir.path(), kStart + "SAVE\n\n<dump>QRT\n", "--seed 3");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.text(0, 20, 10, 17), std::string(17, ' '));
  std::vector<std::string> saved =
      splitLines(platform::testing::ReadFileText(dir.path() / "DADU.DAT"));
  std::vector<std::string> expected =
      splitLines(platform::testing::ReadFileText(sourceDir() / "contest/testdata/start_save.DAT"));
  ASSERT_EQ(expected.size(), 3079u);
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t k = 0; k < saved.size(); ++k) EXPECT_EQ(saved[k], expected[k]) << "line " << k + 1;
  // The expected station lines are the section codes of the shipped list.
  std::vector<std::string> list =
      splitLines(platform::testing::ReadFileText(sourceDir() / "contest/data/DADU.SS"), "\n");
  ASSERT_GE(list.size(), 3u + 3001u);
  for (int i = 0; i <= 3000; ++i) {
    std::string record = list[3 + i];
    if (!record.empty() && record.back() == '\r') record.pop_back();
    ASSERT_EQ(expected[76 + i], record.substr(record.rfind(',') + 1)) << "station " << i;
  }
}

TEST(BravikGame, SaveRestoreContinuesTheSameGame) {
  WorkDir dir;
  // Play, save, play on (more contacts, another band), restore.
  std::string keys = kStart + recipe(12) + "SAVE\nGAME1\n<dump>" + recipe(8) +
                     "BAND\n40\nBREAK\n1\n0\n<dump>RESTORE\n\n<dump>QRT\n";
  GameRun run = play(dir.path(), keys);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 4u);
  ASSERT_TRUE(fs::exists(dir.path() / "GAME1"));
  ASSERT_TRUE(fs::exists(dir.path() / "GAME1.LOG"));
  const int saved = 0, played = 1, restored = 2;
  EXPECT_NE(run.screen(played), run.screen(saved));
  EXPECT_EQ(run.text(restored, 23, 1, 35), "QRU?                               ");
  // The log window, the sections and the STATUS box are those of the save.
  for (int row = 1; row <= 16; ++row)
    EXPECT_EQ(run.screen(restored)[row - 1], run.screen(saved)[row - 1]) << "row " << row;
  for (int row = 17; row <= 23; ++row)
    EXPECT_EQ(run.text(restored, row, 47, 32), run.text(saved, row, 47, 32)) << "row " << row;
  // The status line: band, serial, clock and counters of the save.
  EXPECT_EQ(run.screen(restored)[23], run.screen(saved)[23]);
  // The message window is fresh.
  for (int row = 18; row <= 21; ++row)
    EXPECT_EQ(run.text(restored, row, 2, 44), std::string(44, ' '));
}

TEST(BravikGame, SaveQuitStartAgainAndRestore) {
  WorkDir dir;
  GameRun first = play(dir.path(), kStart + recipe(20) + "SAVE\n\n<dump>QRT\n");
  ASSERT_EQ(first.status, 0);
  // Another day, another seed: start, choose a band, restore, play on.
  GameRun second =
      play(dir.path(), kStart + "RESTORE\n\n<dump>" + recipe(5) + "<dump>QRT\n", "--seed 12345");
  ASSERT_EQ(second.status, 0);
  ASSERT_GE(second.screens.size(), 2u);
  for (int row = 1; row <= 16; ++row)
    EXPECT_EQ(second.screen(0)[row - 1], first.screen(0)[row - 1]) << "row " << row;
  // The STATUS box (its rate is that of the last LOG before the save, the
  // redraw computes it anew from the same clock) and the status line.
  for (int row = 19; row <= 21; ++row)
    EXPECT_EQ(second.text(0, row, 47, 32), first.text(0, row, 47, 32)) << "row " << row;
  EXPECT_EQ(second.screen(0)[23], first.screen(0)[23]);
  // The game goes on from there: more contacts on top of the saved ones.
  EXPECT_GT(number(second.text(1, 21, 49, 6)), number(first.text(0, 21, 49, 6)));
}

TEST(BravikGame, BrokenSaveFilesAreRefusedAndTheGameStays) {
  WorkDir dir;
  GameRun first = play(dir.path(), kStart + recipe(6) + "SAVE\n\nQRT\n");
  ASSERT_EQ(first.status, 0);
  std::string good = platform::testing::ReadFileText(dir.path() / "DADU.DAT");
  ASSERT_EQ(splitLines(good).size(), 3079u);
  writeFile(dir.path() / "CUT.DAT", good.substr(0, good.size() - 200));
  std::vector<std::string> lines = splitLines(good);
  lines[3077] = std::regex_replace(lines[3077], std::regex("^(\\d+),(\\d+),(\\d+),(\\d+),"),
                                   "$1,$2,$3,24,");  // gmtHour 24
  std::string hand;
  for (const std::string& l : lines) hand += l + "\r\n";
  writeFile(dir.path() / "EDIT.DAT", hand);
  writeFile(dir.path() / "JUNK.DAT", std::string(5000, '\x07'));

  // SECTION first, so that the status line of the first screen is drawn.
  GameRun run = play(dir.path(), kStart + recipe(3) + "SECTION\n<dump>RESTORE\nCUT.DAT\n<dump>" +
                                     "RESTORE\nEDIT.DAT\n<dump>RESTORE\nJUNK.DAT\n<dump>" +
                                     "RESTORE\nNONE.DAT\n<dump>QRT\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 6u);
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(run.text(k, 20, 10, 20), "ERROR RESTORING GAME");
    for (int row = 1; row <= 16; ++row) EXPECT_EQ(run.screen(k)[row - 1], run.screen(0)[row - 1]);
    for (int row = 19; row <= 22; ++row)
      EXPECT_EQ(run.text(k, row, 47, 32), run.text(0, row, 47, 32));
    EXPECT_EQ(run.screen(k)[23], run.screen(0)[23]);
  }
}

TEST(BravikGame, TheAntennaFailsAtTheContactLimit) {
  WorkDir dir;
  // A game at serial 3000 (2999 contacts): the next pass ends the contest.
  std::vector<std::string> lines =
      splitLines(platform::testing::ReadFileText(sourceDir() / "contest/testdata/start_save.DAT"));
  ASSERT_EQ(lines.size(), 3079u);
  lines[3077] = "20,12,0,9,30,3000,2500,400,\"40\"";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  writeFile(dir.path() / "FULL.DAT", text);
  GameRun run = play(dir.path(), kStart + "RESTORE\nFULL.DAT\nTUNE\n", "--seed 3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text(-1, 18, 2, 25), "ANTENNA BLEW DOWN IN WIND");
  EXPECT_EQ(run.text(-1, 19, 2, 23), "NO WAY  TO FIX IT - QRT");
  EXPECT_EQ(run.text(-1, 20, 2, 28), "HOPE YOU ENJOYED THE CONTEST");
}

TEST(BravikGame, FailedSaveIsReportedAndTheOldFileKept) {
  WorkDir dir;
  ASSERT_EQ(play(dir.path(), kStart + "SAVE\n\nQRT\n").status, 0);
  const std::string old_save = platform::testing::ReadFileText(dir.path() / "DADU.DAT");
  const std::string old_log = platform::testing::ReadFileText(dir.path() / "DADU.LOG");
  // Where the new file would be written stands a directory.
  fs::create_directory(dir.path() / "DADU.DAT.$$$");
  GameRun run =
      play(dir.path(), kStart + recipe(4) + "SAVE\n\n<dump>SAVE\nno/such/dir/G.DAT\n<dump>" +
                           "SAVE\ndadu.ss\n<dump>QRT\n");
  ASSERT_EQ(run.status, 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(run.text(k, 20, 10, 17), "ERROR SAVING GAME") << k;
  EXPECT_EQ(platform::testing::ReadFileText(dir.path() / "DADU.DAT"), old_save);
  EXPECT_EQ(platform::testing::ReadFileText(dir.path() / "DADU.LOG"), old_log);
  EXPECT_FALSE(fs::exists(dir.path() / "DADU.LOG.$$$"));
  EXPECT_FALSE(fs::exists(dir.path() / "dadu.ss"));
}

TEST(BravikGame, ExportsWriteTheWholeLog) {
  WorkDir dir;
  GameRun game = play(dir.path(), kStart + recipe(40) + "SAVE\n\n<dump>QRT\n");
  ASSERT_EQ(game.status, 0);
  int qsos = number(game.text(0, 21, 49, 6));
  ASSERT_GT(qsos, 13);

  GameRun cabrillo = runExport(dir.path(), "--cabrillo DADU.DAT");
  ASSERT_EQ(cabrillo.status, 0) << cabrillo.err;
  // Only the note on contacts in sections that no longer exist, counted
  // from the QSO lines.
  int gone = 0;
  for (const std::string& line : splitLines(cabrillo.out))
    gone += line.rfind("QSO:", 0) == 0 &&
            (line.ends_with(" CZ") || line.ends_with(" WA") || line.ends_with(" ONT"));
  ASSERT_GT(gone, 0);
  EXPECT_EQ(cabrillo.err.rfind("bravik: " + std::to_string(gone) + " contacts are in sections", 0),
            0u)
      << cabrillo.err;
  EXPECT_EQ(std::count(cabrillo.err.begin(), cabrillo.err.end(), '\n'), 1);
  EXPECT_EQ(cabrillo.out.find('\x1b'), std::string::npos) << "no screen";
  std::vector<std::string> lines = splitLines(cabrillo.out);
  ASSERT_EQ(lines.size(), 9u + qsos);
  EXPECT_EQ(lines[0], "START-OF-LOG: 3.0");
  EXPECT_EQ(lines[2], "CALLSIGN: Q9XYZ");
  EXPECT_EQ(lines[6], "CLAIMED-SCORE: " + std::to_string(number(game.text(0, 21, 69, 8))));
  EXPECT_EQ(lines.back(), "END-OF-LOG:");
  // The last 13 QSO lines are the log window's entries.
  for (int k = 0; k < 13; ++k) {
    const std::string& qso = lines[8 + qsos - 13 + k];
    std::string entry = game.text(0, 3 + k, 2, 44);
    std::string call = entry.substr(24, 10);
    while (call.back() == ' ') call.pop_back();
    EXPECT_EQ(qso.substr(55, call.size()), call) << qso;
    EXPECT_EQ(qso.substr(25, 2) + ":" + qso.substr(27, 2), entry.substr(9, 5)) << qso;
    EXPECT_EQ(number(qso.substr(41, 4)), qsos - 12 + k) << qso;
  }

  GameRun adif = runExport(dir.path(), "--adif DADU.DAT --year 1997");
  ASSERT_EQ(adif.status, 0);
  size_t records = 0;
  for (size_t p = adif.out.find("<EOR>"); p != std::string::npos; p = adif.out.find("<EOR>", p + 1))
    ++records;
  EXPECT_EQ(records, static_cast<size_t>(qsos));
  EXPECT_NE(adif.out.find("<QSO_DATE:8>199711"), std::string::npos);

  // A log that cannot be written (a full disk) is a failure, never a success.
  if (fs::exists("/dev/full")) {
    for (const char* format : {"--cabrillo", "--adif"}) {
      GameRun full = runExport(dir.path(), std::string(format) + " DADU.DAT", "/dev/full");
      EXPECT_EQ(full.status, 1) << format;
      EXPECT_NE(full.err.find("cannot write"), std::string::npos) << format << ": " << full.err;
    }
  }

  // Without its .LOG a save exports the window's 13 entries and says so.
  fs::rename(dir.path() / "DADU.LOG", dir.path() / "KEEP.LOG");
  GameRun partial = runExport(dir.path(), "--cabrillo DADU.DAT --call K3XY --check 72");
  ASSERT_EQ(partial.status, 0);
  EXPECT_NE(partial.err.find("DADU.LOG not found"), std::string::npos) << partial.err;
  std::vector<std::string> part = splitLines(partial.out);
  ASSERT_EQ(part.size(), 9u + 13u);
  EXPECT_EQ(part[2], "CALLSIGN: K3XY");
  EXPECT_EQ(part.back().substr(0, 4), "END-");
  for (int k = 0; k < 13; ++k) {
    const std::string& qso = part[8 + k];
    EXPECT_EQ(qso.substr(30, 10), "K3XY      ") << qso;
    EXPECT_EQ(qso.substr(48, 2), "72") << qso;
    EXPECT_EQ(number(qso.substr(41, 4)), qsos - 12 + k) << qso;
    EXPECT_EQ(qso.substr(55), lines[8 + qsos - 13 + k].substr(55)) << qso;
  }

  GameRun missing = runExport(dir.path(), "--cabrillo NOSUCH.DAT");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NOSUCH.DAT"), std::string::npos);
}

TEST(BravikGame, ExportedGameImportsIntoTlf) {
  std::string tlf = tlfProgram();
  if (tlf.empty()) GTEST_SKIP() << "tlf not installed";
  WorkDir dir;
  ASSERT_EQ(
      play(dir.path(), kStart + recipe(30) + "BAND\n40\n" + recipe(20) + "SAVE\n\nQRT\n").status,
      0);
  GameRun cabrillo = runExport(dir.path(), "--cabrillo DADU.DAT");
  ASSERT_EQ(cabrillo.status, 0);
  TlfImport run = importIntoTlf(tlf, dir.path(), "Q9XYZ", cabrillo.out);
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> imported = splitLines(run.imported, "\n");
  std::vector<std::vector<std::string>> qsos;
  for (const std::string& line : splitLines(cabrillo.out))
    if (line.rfind("QSO:", 0) == 0) qsos.push_back(words(line));
  ASSERT_GT(qsos.size(), 15u);
  ASSERT_EQ(imported.size(), qsos.size()) << run.output;
  for (size_t k = 0; k < qsos.size(); ++k) {
    // QSO: freq mode date time mycall nr prec ck sec | call nr prec ck sec
    const std::vector<std::string>& q = qsos[k];
    std::vector<std::string> w = words(imported[k]);
    ASSERT_GE(w.size(), 10u) << imported[k];
    EXPECT_EQ(w[4], q[10]) << imported[k];
    EXPECT_EQ(w[7], q[11]) << imported[k];
    EXPECT_EQ(w[8], q[12]) << imported[k];
    EXPECT_EQ(w[9], q[13]) << imported[k];
    if (run.sections.count(q[14]) != 0) {
      ASSERT_GE(w.size(), 11u) << imported[k];
      EXPECT_EQ(w[10], q[14]) << imported[k];
    }
  }
}

}  // namespace
