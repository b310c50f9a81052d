// The bravik program as a person uses it: key scripts on the headless back
// end with a fixed seed and the shipped DADU.SS, comparing screen rows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/test_files.h"
#include "platform/version.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::vector<std::vector<std::string>> screens;  // rows 1-25 of each dump
  std::vector<std::vector<std::string>> attrs;    // with --dump-attrs
  // Row `row` (1-based) of screen `screen` (-1: the last).
  const std::string& row(int screen, int row) const {
    return screens[screen < 0 ? screens.size() + screen : screen][row - 1];
  }
};

// The program under test: built beside this test (BRAVIK_PROGRAM), or
// found through RADIO_BINARY_DIR.
fs::path program() {
#ifdef BRAVIK_PROGRAM
  return fs::path(BRAVIK_PROGRAM);
#else
  const char* binary_dir = std::getenv("RADIO_BINARY_DIR");
  return fs::path(binary_dir != nullptr ? binary_dir : ".") / "bravik";
#endif
}

// Runs bravik on `script` in `directory` (a fresh one when empty).
ProgramRun runBravik(const std::string& script, const std::string& options = "--seed 1",
                     bool with_attrs = false, fs::path directory = {}) {
  static int counter = 0;
  const fs::path binary = program();
  fs::path work = fs::temp_directory_path() /
                  ("bravik_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  fs::create_directories(work);
  if (directory.empty()) directory = work;
  std::ofstream(work / "keys.txt", std::ios::binary) << script;
  std::string command = "cd '" + directory.string() + "' && '" + binary.string() + "' --keys '" +
                        (work / "keys.txt").string() + "' --dump '" + (work / "dump.txt").string() +
                        "' " + (with_attrs ? "--dump-attrs " : "") + options + " > /dev/null 2>&1";
  ProgramRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (platform::DumpedScreen& screen :
       platform::ParseDump(platform::testing::ReadFileText(work / "dump.txt"), with_attrs)) {
    run.screens.push_back(std::move(screen.rows));
    if (with_attrs) run.attrs.push_back(std::move(screen.attributes));
  }
  fs::remove_all(work);
  return run;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The attribute byte of a cell from an attribute dump row.
int attrAt(const ProgramRun& run, int screen, int row, int column) {
  const std::string& line = run.attrs[screen][row - 1];
  return std::stoi(line.substr(2 * (column - 1), 2), nullptr, 16);
}

const char* const kStart = "N\nN\n";  // not a ham, no instructions

TEST(Bravik, StartUpDialogueAndContestScreen) {
  ProgramRun run = runBravik(std::string("N\n<dump>N\n<dump>20\n<dump>QRT\n"), "--seed 1", true);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 4u);
  // At the instructions question.
  EXPECT_EQ(trim(run.row(0, 1)),
            "         BRAVIK SWEEPSTAKES CONTEST Version 3.3  Linux terminal edition");
  EXPECT_EQ(trim(run.row(0, 5)), "Are you a HAM Radio Operator? N");
  EXPECT_EQ(trim(run.row(0, 6)), "");
  EXPECT_EQ(trim(run.row(0, 7)), "The Station CALL is Q9XYZ");
  EXPECT_EQ(trim(run.row(0, 8)), "The QTH is Silver Spring, Maryland");
  EXPECT_EQ(trim(run.row(0, 11)), "DO YOU NEED INSTRUCTIONS ?");

  // The contest screen at the first band question, every row.
  const char* const kScreen[25] = {
      "         BRAVIK SWEEPSTAKES CONTEST Version 3.3  Linux terminal edition         ",
      "╔══════════════ LOG ENTRIES ═════════════════╗╔══════ SECTIONS NEEDED ═══════╗  ",
      "║                                            ║║CT    EMASS ME    NH    RI    ║  ",
      "║                                            ║║VT    WMASS ENY   NY-LI NNJ   ║  ",
      "║                                            ║║SNJ   WNY   DE    E.PA  M.DC  ║  ",
      "║                                            ║║W.PA  ALA   GA    KY    NC    ║  ",
      "║                                            ║║NFLA  SC    SFLA  TN    VA    ║  ",
      "║                                            ║║WI    ARKS  LA    MISS  NM    ║  ",
      "║                                            ║║N.TEX OK    S.TEX CZ    E BAY ║  ",
      "║                                            ║║LAX   ORGE  SB    SCV   SDG   ║  ",
      "║                                            ║║SF    SJV   SV    PCF   AZ    ║  ",
      "║                                            ║║ID    MT    NV    ORGN  UT    ║  ",
      "║                                            ║║WA    ALSK  WY    MI    OH    ║  ",
      "║                                            ║║W VA  IL    IN    WSC   CO    ║  ",
      "║                                            ║║IA    KS    MN    MO    NB    ║  ",
      "╚════════════════════════════════════════════╝║NDK   SDK   MAR   QB    ONT   ║  ",
      "╔════════════════════════════════════════════╗║MAN   SK    AB    BC    NWT   ║  ",
      "║                                            ║╚══════════════════════════════╝  ",
      "║                                            ║╔═══════════ STATUS ═══════════╗  ",
      "║                                            ║║ QSO'S   SECTIONS    SCORE    ║  ",
      "║                                            ║║  0           0       0       ║  ",
      "╚════════════════════════════════════════════╝║ RATE    -QSO'S/HOUR          ║  ",
      "WHICH BAND ?                                  ╚══════════════════════════════╝  ",
      "                                                                                ",
      "1QSL    2DUP    3CALL   4TUNE   5CHECK  6CQ     7SEND   8REPEAT 9LOG    0+MORE  ",
  };
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.row(1, row), kScreen[row - 1]) << "row " << row;
  // Colours of the shipped file: main 11 on 0, message 14 on 1, status 10
  // on 0, CT in group 1 (15 on 1), the key digits 15 on 0 and the key texts
  // exchanged (0 on 7), the command line in the label colours (15 on 0).
  EXPECT_EQ(attrAt(run, 1, 1, 10), 0x0B);
  EXPECT_EQ(attrAt(run, 1, 3, 1), 0x0B);
  EXPECT_EQ(attrAt(run, 1, 18, 1), 0x1E);
  EXPECT_EQ(attrAt(run, 1, 20, 50), 0x0A);
  EXPECT_EQ(attrAt(run, 1, 3, 48), 0x1F);
  EXPECT_EQ(attrAt(run, 1, 25, 1), 0x0F);
  EXPECT_EQ(attrAt(run, 1, 25, 2), 0x70);
  EXPECT_EQ(attrAt(run, 1, 23, 1), 0x0F);

  // The first command prompt, with the status line.
  EXPECT_EQ(trim(run.row(2, 23).substr(0, 44)), "QRU?");
  EXPECT_EQ(run.row(2, 24),
            "BAND 20 NEXT QSO= 1  TIME (GMT) 21:00 ELAPSED 00:00 C-DUPS  0  C-LID  0 " +
                std::string(8, ' '));
  EXPECT_EQ(attrAt(run, 2, 24, 1), 0x0F);
  EXPECT_EQ(attrAt(run, 2, 24, 6), 0x0E);

  // QRT: the farewell at the message column.
  EXPECT_TRUE(startsWith(run.row(3, 18), "║HOPE YOU ENJOYED THE CONTEST  "));
}

TEST(Bravik, BandIsAskedUntilItIsOneOfTheFive) {
  ProgramRun run = runBravik(std::string(kStart) + "20M\n<dump>7\n40\nBA\n40\n<dump>");
  ASSERT_EQ(run.status, 3);  // the script ran out
  EXPECT_TRUE(startsWith(run.row(0, 21), "║ONLY WORKING 10, 15, 20, 40 and 80  "));
  EXPECT_EQ(trim(run.row(0, 23).substr(0, 44)), "WHICH BAND ?");
  // BA is BAND; the same band again changes nothing.
  EXPECT_EQ(run.row(1, 24).substr(0, 8), "BAND 40 ");
}

TEST(Bravik, HamDialogueWithRedo) {
  ProgramRun run = runBravik("Y\nW3ABC\nnineteen\n1899\n1970\n<dump>N\n20\nQRT\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(trim(run.row(0, 5)), "Are you a HAM Radio Operator? Y");
  EXPECT_EQ(trim(run.row(0, 6)), "Your Call? W3ABC");
  EXPECT_EQ(trim(run.row(0, 7)), "Year First Licensed (19XX) ? nineteen");
  EXPECT_EQ(trim(run.row(0, 8)), "?Redo from start");
  EXPECT_EQ(trim(run.row(0, 10)), "YOU MUST HAVE BEEN LICENSED BEFORE 1900");
  EXPECT_EQ(trim(run.row(0, 13)), "The Station CALL is W3ABC");
}

TEST(Bravik, CommandEntry) {
  // "Q" and an empty line are too short; three blanks and CQ is CQ.
  ProgramRun run = runBravik(std::string(kStart) + "20\nQ\n<dump>\n<dump>   CQ,20\n<dump>QR\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.row(0, 24).substr(0, 8), "WHAT 20 ");
  EXPECT_EQ(trim(run.row(0, 23).substr(0, 44)), "QRU?");
  EXPECT_EQ(run.row(1, 24).substr(0, 8), "WHAT 20 ");
  // CQ,20 ran CQ: the prompt came back with the status line redrawn.
  EXPECT_EQ(run.row(2, 24).substr(0, 19), "BAND 20 NEXT QSO= 1");
  EXPECT_EQ(trim(run.row(2, 23).substr(0, 44)), "QRU?");
  EXPECT_NE(run.row(-1, 18).find("HOPE YOU ENJOYED THE CONTEST"), std::string::npos);
}

TEST(Bravik, HelpForUnknownWordsAndInstructions) {
  ProgramRun run = runBravik(std::string(kStart) + "20\nHELLO\n<dump>\n<dump>cq\n<dump>\nQRT\n");
  ASSERT_EQ(run.status, 0);
  const char* const kLines[] = {
      "CALL          CALL OTHER STATION",
      "LOG           ENTER CONTACT IN LOG",
      "BAND          CHANGE BANDS",
      "CHECK         CHECK TO SEE IF WORKED",
      "COLOR         VIEW COLOR COMBINATIONS FOR CUSTOMISING",
      "BREAK         TAKE A BREAK (TIMEOUT)",
      "QSL           CONFIRM RECEPTION OF CONTEST DATA",
      "SEND          SEND YOUR DATA TO OTHER STATION",
      "REPEAT        REQUEST REPEAT OF OTHER STATION'S DATA",
      "QRT           GIVE UP AND SWITCH OFF EQUIPMENT",
      "TUNE          TUNE ACROSS BAND",
      "RESTORE       RESTORE SAVED GAME",
      "SAVE          SAVE STATE of CONTEST GAME",
      "DUPLICATE     TELL OTHER STATION THAT YOU HAVE WORKED BEFORE",
      "HELP          RECEIVE SUMMARY OF INSTRUCTIONS",
      "CALL CQ",
  };
  for (int screen : {0, 2}) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(trim(run.row(screen, i + 1)), kLines[i]) << i;
    EXPECT_EQ(trim(run.row(screen, 17)), "");
    EXPECT_EQ(trim(run.row(screen, 18)), "");
    EXPECT_EQ(trim(run.row(screen, 19)), "PUSH ENTER TO CONTINUE ?");
    EXPECT_EQ(run.row(screen, 25).substr(0, 4), "1QSL");  // the key line stays
  }
  // Enter brings the contest screen back, fully redrawn.
  EXPECT_TRUE(startsWith(run.row(1, 2), "╔══"));
  EXPECT_EQ(trim(run.row(1, 23).substr(0, 44)), "QRU?");
}

TEST(Bravik, ColourChart) {
  ProgramRun run =
      runBravik(std::string(kStart) + "20\nCO\n<dump>typed text\n<dump>QRT\n", "--seed 1", true);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(trim(run.row(0, 2)), " COLOR COMBINATIONS, FOREGROUND,BACKGROUND NUMBERS");
  EXPECT_EQ(trim(run.row(0, 4)), " 0  0  0  1  0  2  0  3  0  4  0  5  0  6  0  7  0  8");
  EXPECT_EQ(run.row(0, 18).substr(6, 6), " 14  1");
  EXPECT_EQ(attrAt(run, 0, 18, 8), 0x1E);  // yellow on blue
  EXPECT_EQ(attrAt(run, 0, 19, 1), 0x0F);  // foreground 15 on 0
  EXPECT_EQ(trim(run.row(0, 19)), " 15  0 15  1 15  2 15  3 15  4 15  5 15  6 15  7 15  8");
  EXPECT_EQ(trim(run.row(0, 21)), "ADD 16 TO FOREGROUND FOR BLINKING");
  EXPECT_EQ(attrAt(run, 0, 21, 1), 0x8F);  // 31: blinking bright white
  EXPECT_EQ(trim(run.row(0, 23)), "PUSH ENTER TO CONTINUE ?");
  // Text typed at the pause is ignored; the contest screen comes back.
  EXPECT_EQ(trim(run.row(1, 23).substr(0, 44)), "QRU?");
  EXPECT_TRUE(startsWith(run.row(1, 3), "║ "));
}

TEST(Bravik, SoftKeysAndMore) {
  ProgramRun run = runBravik(std::string(kStart) +
                             "20\n<F10><dump><F6><dump><F2><dump>15\n<F10><dump><F10><F3>");
  ASSERT_EQ(run.status, 0);  // F3 of page 1 is QRT
  const std::string page0 =
      "1QSL    2DUP    3CALL   4TUNE   5CHECK  6CQ     7SEND   8REPEAT 9LOG    0+MORE  ";
  const std::string page1 =
      "1BREAK  2BAND   3QRT    4SAVE   5RESTOR 6       7       8COLOR  9HELP   0+MORE  ";
  EXPECT_EQ(run.row(0, 25), page1);
  EXPECT_EQ(trim(run.row(0, 23).substr(0, 44)), "QRU?");
  EXPECT_EQ(run.row(1, 24).substr(0, 5), "WHAT ");  // a blank key
  EXPECT_EQ(trim(run.row(2, 23).substr(0, 44)), "WHICH BAND ?");
  EXPECT_EQ(run.row(3, 25), page0);  // +MORE twice: back to the first page
  EXPECT_EQ(run.row(3, 24).substr(0, 8), "BAND 15 ");
  EXPECT_NE(run.row(-1, 18).find("HOPE YOU ENJOYED THE CONTEST"), std::string::npos);
}

TEST(Bravik, WorkedAndDebugLists) {
  ProgramRun run = runBravik(std::string(kStart) + "20\nWO\n<dump>\nDE\n<dump>\nQRT\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(trim(run.row(0, 1)), "");
  EXPECT_EQ(trim(run.row(0, 2)), " 0");
  EXPECT_EQ(trim(run.row(0, 4)), "PUSH ENTER TO CONTINUE ?");
  // DEBUG: the tail of the station list, the count and the pause.
  EXPECT_EQ(run.row(1, 21).substr(0, 10), "KD8QCU 54 ");  // record 3000
  EXPECT_EQ(trim(run.row(1, 22)), " 0");
  EXPECT_EQ(trim(run.row(1, 24)), "PUSH ENTER TO CONTINUE ?");
  EXPECT_EQ(run.row(1, 25).substr(0, 4), "1QSL");
}

TEST(Bravik, EndOfInputEndsLikeQrt) {
  ProgramRun run = runBravik(std::string(kStart) + "20\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.row(-1, 18).find("HOPE YOU ENJOYED THE CONTEST"), std::string::npos);
}

TEST(Bravik, CtrlCEndsAtOnceWithoutAMessage) {
  ProgramRun run = runBravik(std::string(kStart) + "20\nTU<C-C>");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.row(-1, 18).find("HOPE"), std::string::npos);
  EXPECT_EQ(trim(run.row(-1, 23).substr(0, 44)), "QRU? TU");
}

TEST(Bravik, LoadingFailuresNameTheFile) {
  fs::path dir = fs::temp_directory_path() / ("bravik_dadu_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A station list one record short.
  std::string text = "Q9XYZ\r\n";
  for (int i = 0; i < 36; ++i) text += "7,";
  text += "\r\n";
  for (int i = 0; i < 3000; ++i)
    text += "W1AB" + std::string(1, char('A' + i % 26)) + std::to_string(i) + "X,0\r\n";
  std::ofstream(dir / "DADU.SS", std::ios::binary) << text;
  ProgramRun run = runBravik("N\nN\n", "--seed 1", false, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(trim(run.row(-1, 10)), "                             QRX - LOADING CALLS");
  EXPECT_EQ(trim(run.row(-1, 20)), "         ERROR READING FILE DADU.SS");
  EXPECT_EQ(trim(run.row(-1, 5)), "");  // no questions, no contest screen

  // A file that ends among the colours counts as missing.
  std::ofstream(dir / "DADU.SS", std::ios::binary) << "Q9XYZ\r\n7,0\r\n";
  run = runBravik("N\nN\n", "--seed 1", false, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(trim(run.row(-1, 20)), "         FILE DADU.SS IS MISSING");

  // A colour out of range is a reading error: the file is there.
  std::string bad_colour = text;
  bad_colour.replace(bad_colour.find("7,"), 2, "40,");
  bad_colour += "W1ZZZ,0\r\n";
  std::ofstream(dir / "DADU.SS", std::ios::binary) << bad_colour;
  run = runBravik("N\nN\n", "--seed 1", false, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(trim(run.row(-1, 20)), "         ERROR READING FILE DADU.SS");
  fs::remove_all(dir);
}

TEST(Bravik, TheSameSeedPlaysTheSameGame) {
  std::string script = std::string(kStart) + "20\nTU\nTU\nCQ\nTU\nTU\nTU\nCQ\n<dump>QRT\n";
  ProgramRun a = runBravik(script, "--seed 7");
  ProgramRun b = runBravik(script, "--seed 7");
  ASSERT_EQ(a.screens.size(), 2u);
  EXPECT_EQ(a.screens, b.screens);
}

// The command line as a user types it: each option in each form, "--", and
// the usage errors with their status and their one line on standard error.
TEST(Bravik, CommandLineCases) {
  struct Case {
    std::string args;
    int status;
    std::string out;  // a part of standard output ("" none)
    std::string err;  // a part of standard error ("" none)
  } const kCases[] = {
      {"--help", 0, "--cabrillo FILE", ""},
      {"-h", 0, "--keys FILE", ""},
      {"--version", 0, "bravik " + std::string(platform::kVersion) + "\n", ""},
      {"--bogus", 2, "", "bravik: unknown option --bogus; see bravik --help\n"},
      {"--seed", 2, "", "bravik: --seed needs a value; see bravik --help\n"},
      {"--seed x", 2, "", "bravik: --seed needs a whole number 0 or more; see bravik --help\n"},
      {"--seed=-1", 2, "", "--seed needs a whole number"},
      {"--year 1990", 2, "", "--year has no effect without --cabrillo or --adif;"},
      {"--call K3XY", 2, "", "--call has no effect without --cabrillo or --adif;"},
      {"--cabrillo A.DAT --adif B.DAT", 2, "", "--cabrillo and --adif cannot be used together"},
      {"--adif A.DAT --seed 3", 2, "", "--seed has no effect with --adif"},
      {"--keys k --cabrillo A.DAT", 2, "", "--keys and --cabrillo cannot be used together"},
      {"--dump d", 2, "", "--dump has no effect without --keys"},
      {"--cabrillo A.DAT --year 1899", 2, "", "--year needs a year from 1900 to 9999"},
      {"--cabrillo A.DAT --check x", 2, "", "--check needs a number"},
      {"--help=yes", 2, "", "--help takes no value"},
      {"extra", 2, "", "bravik: unexpected argument extra; see bravik --help\n"},
      {"-- --seed", 2, "", "unexpected argument --seed"},
      // Both forms of a value reach the export (which cannot read the file).
      {"--cabrillo NOSUCH.DAT", 1, "",
       "bravik: cannot read NOSUCH.DAT: " + std::string(std::strerror(ENOENT)) + "\n"},
      {"--adif .", 1, "", "bravik: cannot read .: " + std::string(std::strerror(EISDIR)) + "\n"},
      {"--keys nokeys", 1, "", "nokeys: " + std::string(std::strerror(ENOENT))},
      {"--year=1999 --adif=NOSUCH.DAT --check 7", 1, "", "bravik: cannot read NOSUCH.DAT"},
  };
  fs::path dir = fs::temp_directory_path() / ("bravik_options_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args);
    std::string command = "cd '" + dir.string() + "' && '" + program().string() + "' " + c.args +
                          " > out.txt 2> err.txt < /dev/null";
    int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
    std::string out = platform::testing::ReadFileText(dir / "out.txt"),
                err = platform::testing::ReadFileText(dir / "err.txt");
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    if (c.err.empty()) {
      EXPECT_EQ(err, "");
    }
    // A usage error is one line.
    if (c.status == 2) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
