// Whole games with Morse audio (--cw, --cw-wav), copying practice (--copy)
// and without a sound device, on key scripts with a fixed seed. The WAV file
// is decoded by multimon-ng, an independent Morse decoder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/test_files.h"

namespace {

namespace fs = std::filesystem;

// A screen row as ASCII: each character that is not ASCII (the frames) as '#'.
std::string ascii(const std::string& row) {
  std::string out;
  for (size_t i = 0; i < row.size();) {
    unsigned char c = row[i];
    out += c < 0x80 ? static_cast<char>(c) : '#';
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return out;
}

struct GameRun {
  int status = -1;
  std::vector<std::vector<std::string>> screens;  // ASCII rows 1-25 of each dump
  std::string out, err;
  // Row `row` (1-based), columns from..from+length-1, of screen k (< 0 from the end).
  std::string text(int k, int row, int from, int length) const {
    const auto& screen = screens[k < 0 ? screens.size() + k : k];
    return screen[row - 1].substr(from - 1, length);
  }
};

class AudioGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("bravik_audio_test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs bravik in the test's directory: `arguments`, and with `keys` a key
  // script whose dumps are read. `environment` goes before the command.
  GameRun runBravik(const std::string& arguments, const std::string& keys = "",
                    const std::string& environment = "") {
    const char* binary_dir = std::getenv("RADIO_BINARY_DIR");
    const std::string binary = (fs::path(binary_dir != nullptr ? binary_dir : ".") / "bravik");
    std::string command = "cd '" + dir_.string() + "' && " + environment + " '" + binary + "' ";
    if (!keys.empty()) {
      std::ofstream(dir_ / "keys.in") << keys;
      fs::remove(dir_ / "dump.out");
      command += "--keys keys.in --dump dump.out ";
    }
    command += arguments + " > out.txt 2> err.txt";
    GameRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = platform::testing::ReadFileText(dir_ / "out.txt");
    run.err = platform::testing::ReadFileText(dir_ / "err.txt");
    if (!keys.empty()) {
      for (platform::DumpedScreen& screen :
           platform::ParseDump(platform::testing::ReadFileText(dir_ / "dump.out"), false)) {
        std::vector<std::string> rows;
        for (const std::string& row : screen.rows) rows.push_back(ascii(row));
        run.screens.push_back(std::move(rows));
      }
    }
    return run;
  }

  fs::path dir_;
};

const std::string kStart = "N\nN\n20\n";  // not a ham, no instructions, 20 metres
const std::string kRound = "TUNE\nCALL\nCALL\nREPEAT\nSEND\nQSL\nLOG\n";

// The calls of the log window (rows 3-15), oldest first.
std::vector<std::string> loggedCalls(const GameRun& run) {
  std::vector<std::string> calls;
  for (int row = 3; row <= 15; ++row) {
    std::string call = run.text(-1, row, 26, 10);
    while (!call.empty() && call.back() == ' ') call.pop_back();
    if (!call.empty()) calls.push_back(call);
  }
  return calls;
}

TEST_F(AudioGameTest, AGameInAWavFileDecodesToTheCallsWorkedInOrder) {
  if (std::system("command -v multimon-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "multimon-ng or sox is not installed";
  std::string keys = kStart;
  for (int k = 0; k < 20; ++k) keys += kRound;
  keys += "<dump>QRT\n";
  GameRun silent = runBravik("--seed 7", keys);
  GameRun morse = runBravik("--seed 7 --cw 20 --cw-wav game.wav", keys);
  ASSERT_EQ(morse.status, 0) << morse.err;
  EXPECT_EQ(morse.err, "");
  // The sound changes nothing of the game.
  EXPECT_EQ(morse.screens, silent.screens);
  std::vector<std::string> calls = loggedCalls(morse);
  ASSERT_GE(calls.size(), 3u);

  // A 20 WPM dot is 60 ms.
  const std::string command = "cd '" + dir_.string() +
                              "' && multimon-ng -q -c -a MORSE_CW -y -d 60 -g 60 -t wav game.wav "
                              "> decoded.txt 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string decoded = platform::testing::ReadFileText(dir_ / "decoded.txt");
  size_t at = 0;
  for (const std::string& call : calls) {
    SCOPED_TRACE(call);
    // He sends his call and his exchange with it in it.
    at = decoded.find(" UR ", decoded.find(call, at));
    ASSERT_NE(at, std::string::npos) << decoded;
    at = decoded.find(call, at);
    ASSERT_NE(at, std::string::npos) << decoded;
  }
  EXPECT_NE(decoded.find("Q9XYZ DE " + calls[0]), std::string::npos) << decoded;
}

TEST_F(AudioGameTest, CopyModeLogsWhatIsTypedAndScoresOnlyTheRightCopies) {
  // Which rounds log a contact, and with what, in a game without copying.
  std::string keys = kStart;
  const int kRounds = 16;
  for (int k = 0; k < kRounds; ++k) keys += kRound + "<dump>";
  GameRun plain = runBravik("--seed 7", keys + "QRT\n");
  ASSERT_EQ(plain.screens.size(), static_cast<size_t>(kRounds) + 1);

  // The same game copied by ear: every second contact with the call wrong,
  // the first one after an entry that is no exchange.
  std::string copy_keys = kStart;
  int qsos = 0, busted = 0;
  std::vector<std::string> typed_calls;
  std::set<std::string> good_sections;
  std::string expected_busted;
  for (int k = 0; k < kRounds; ++k) {
    copy_keys += kRound;
    const std::string next = plain.text(k, 24, 9, 12);  // "NEXT QSO= 2 "
    if (std::stoi(next.substr(9)) == qsos + 1) {
      copy_keys += "<dump>";
      continue;
    }
    ++qsos;
    const std::string entry = plain.text(k, 15, 2, 44);
    std::string serial = entry.substr(18, 4), call = entry.substr(24, 10),
                check = entry.substr(34, 3), section = entry.substr(38);
    for (std::string* part : {&serial, &call, &check, &section}) {
      while (!part->empty() && part->front() == ' ') part->erase(0, 1);
      while (!part->empty() && part->back() == ' ') part->pop_back();
    }
    while (serial.size() > 1 && serial.front() == '0') serial.erase(0, 1);
    const std::string sent =
        serial + " " + entry.substr(22, 1) + " " + call + " " + check + " " + section;
    std::string typed_call = call;
    if (qsos % 2 == 0) {
      typed_call.back() = typed_call.back() == 'X' ? 'Y' : 'X';
      ++busted;
      expected_busted += "  QSO " + std::string(4 - std::to_string(qsos).size(), ' ') +
                         std::to_string(qsos) + "  sent  " + sent + "\n            typed " +
                         serial + " " + entry.substr(22, 1) + " " + typed_call + " " + check + " " +
                         section + "\n";
    }
    typed_calls.push_back(typed_call);
    if (qsos % 2 != 0) good_sections.insert(section);
    if (qsos == 1) copy_keys += "12345\n<dump>LOG\n";
    // Typed in another order than sent, as loggers take it.
    copy_keys +=
        check + " " + section + " " + serial + entry.substr(22, 1) + " " + typed_call + "\n<dump>";
  }
  ASSERT_GE(qsos, 4);
  GameRun copy = runBravik("--seed 7 --cw 20 --cw-wav game.wav --copy",
                           copy_keys + "SAVE\nGAME1\n<dump>QRT\n");
  ASSERT_EQ(copy.status, 0) << copy.err;
  ASSERT_EQ(copy.screens.size(), static_cast<size_t>(kRounds) + 3);

  // The counters and the raw score are those of the game without copying
  // (the sections were copied right); the verified score leaves the busted
  // contacts out.
  EXPECT_EQ(copy.text(-1, 21, 48, 30), plain.text(kRounds, 21, 48, 30));
  EXPECT_EQ(copy.text(-1, 24, 1, 20), plain.text(kRounds, 24, 1, 20));
  std::smatch m;
  const std::string border = copy.text(-1, 19, 48, 30);
  ASSERT_TRUE(std::regex_search(border, m, std::regex("# STATUS # VERIFIED (\\d+) #")));
  // The sections of the contacts copied right count.
  EXPECT_EQ(std::stoi(m[1]), (qsos - busted) * 2 * static_cast<int>(good_sections.size()));
  // The log window holds what was typed.
  EXPECT_EQ(loggedCalls(copy), typed_calls);
  // The entry that is no exchange logs nothing and says what LOG takes.
  bool refused = false;
  for (const auto& screen : copy.screens)
    for (int row = 17; row <= 21; ++row)
      refused |= screen[row].find("NOT LOGGED: TYPE NR PREC CALL CK SECT") != std::string::npos;
  EXPECT_TRUE(refused);

  GameRun summary = runBravik("--summary GAME1");
  ASSERT_EQ(summary.status, 0) << summary.err;
  EXPECT_NE(summary.out.find("  Verified score  " + m[1].str() + "\n"), std::string::npos)
      << summary.out;
  EXPECT_NE(
      summary.out.find("Busted contacts (" + std::to_string(busted) + ")\n" + expected_busted),
      std::string::npos)
      << summary.out;
  GameRun cabrillo = runBravik("--cabrillo GAME1");
  ASSERT_EQ(cabrillo.status, 0);
  for (const std::string& call : typed_calls)
    EXPECT_NE(cabrillo.out.find(" " + call + " "), std::string::npos) << call;
  const std::string history = platform::testing::ReadFileText(
      fs::path(std::getenv("XDG_DATA_HOME")) / "bravik" / "history.csv");
  EXPECT_NE(history.find(",7,20,0,1," + std::to_string(qsos) + ","), std::string::npos) << history;
  EXPECT_NE(history.find("," + m[1].str() + ","), std::string::npos) << history;
}

TEST_F(AudioGameTest, WithoutASoundDeviceOneLineAndTheGameGoesOnSilent) {
  // A sound server address where nothing listens.
  const std::string no_server = "PULSE_SERVER='unix:" + (dir_ / "none").string() + "'";
  const std::string keys = kStart + "<dump>" + kRound + kRound + "QRT\n";
  GameRun silent = runBravik("--seed 7", keys);
  GameRun run = runBravik("--seed 7 --cw 20", keys, no_server);
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(
      run.err, std::regex("bravik: no sound device \\([^\n]+\\); the game goes on silent\n")))
      << run.err;
  EXPECT_EQ(run.text(0, 18, 2, 43), "NO SOUND DEVICE - THE GAME GOES ON SILENT  ");
  EXPECT_EQ(run.screens.back(), silent.screens.back());
}

TEST_F(AudioGameTest, MorseOptionsThatDoNotGoTogetherAreUsageErrors) {
  struct Case {
    const char* arguments;
    const char* reason;
  } const kCases[] = {
      {"--farnsworth 10", "--farnsworth needs --cw"},
      {"--copy", "--copy needs --cw"},
      {"--cw-wav a.wav", "--cw-wav needs --cw"},
      {"--tone 700", "--tone needs --cw"},
      {"--tone 600", "--tone needs --cw"},
      {"--cw 4", "--cw needs a speed of 5 to 60 words a minute"},
      {"--cw 20 --farnsworth 25", "--farnsworth needs a speed no higher than that of --cw"},
      {"--cw 20 --tone 100", "--tone needs a pitch of 200 to 2000 Hz"},
      {"--cw 20 --cabrillo X.DAT", ""},  // no effect in an export
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    GameRun run = runBravik(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
  // A WAV file that cannot be made ends the program before the game.
  GameRun run = runBravik("--cw 20 --cw-wav no/such/dir/game.wav --seed 1", "QRT\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bravik: cannot create no/such/dir/game.wav\n");
}

}  // namespace
