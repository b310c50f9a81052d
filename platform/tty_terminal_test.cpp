// The real terminal back end end to end: tty_demo runs in a tmux pane of
// its own tmux server; the test types with send-keys, reads the screen with
// capture-pane (and every byte the program wrote with pipe-pane), and checks
// after the program ended that the terminal modes are as they were. Skipped
// when tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_files.h"
#include "platform/test_shell.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kLastKeyRow = 20;  // tty_demo's rows
constexpr int kHistoryRow = 18;
constexpr int kHelpRow = 23;
constexpr auto kPatience = std::chrono::seconds(20);  // generous for sanitizer builds
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// The modes a fresh tmux pane starts with, as the pane script prints them.
constexpr const char* kFreshModes = "FLAGS echo icanon isig ixon icrnl iexten";

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The output of `command`, its standard error too; its status is not asked.
std::string RunCommand(const std::string& command) {
  int status = 0;
  return platform::testing::RunShell(command, &status);
}

// The attributes in force at a point of a `capture-pane -e` screen, by the
// SGR codes tmux writes there (30-37, 90-97 foreground, 40-47 background;
// -1 the default colour).
struct Sgr {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Sgr&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sgr& s) {
  return out << "{fg " << s.foreground << ", bg " << s.background << (s.bold ? ", bold" : "")
             << (s.blink ? ", blink" : "") << (s.reverse ? ", reverse" : "") << "}";
}

// Walks the SGR sequences of `screen` up to `end`; every parameter seen goes
// into *used.
Sgr SgrUpTo(const std::string& screen, size_t end, std::set<int>* used = nullptr) {
  Sgr sgr;
  for (size_t at = screen.find("\x1b["); at < end; at = screen.find("\x1b[", at + 1)) {
    const size_t m = screen.find_first_not_of("0123456789;", at + 2);
    if (m == std::string::npos || screen[m] != 'm') continue;
    std::vector<int> codes;
    std::stringstream params(screen.substr(at + 2, m - at - 2));
    for (std::string p; std::getline(params, p, ';');)
      codes.push_back(p.empty() ? 0 : std::stoi(p));
    if (codes.empty()) codes.push_back(0);
    for (int code : codes) {
      if (used) used->insert(code);
      if (code == 0)
        sgr = Sgr{};
      else if (code == 1)
        sgr.bold = true;
      else if (code == 22)
        sgr.bold = false;
      else if (code == 5)
        sgr.blink = true;
      else if (code == 25)
        sgr.blink = false;
      else if (code == 7)
        sgr.reverse = true;
      else if (code == 27)
        sgr.reverse = false;
      else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97))
        sgr.foreground = code;
      else if (code == 39)
        sgr.foreground = -1;
      else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107))
        sgr.background = code;
      else if (code == 49)
        sgr.background = -1;
    }
  }
  return sgr;
}

// The attributes of the first appearance of `text` on the screen.
Sgr SgrAt(const std::string& screen, const std::string& text) {
  const size_t at = screen.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return SgrUpTo(screen, at);
}

// Every SGR parameter the screen uses.
std::set<int> SgrCodes(const std::string& screen) {
  std::set<int> used;
  SgrUpTo(screen, std::string::npos, &used);
  return used;
}

// The pane runs this: waits until the test has connected pipe-pane, runs
// the demo, then shows its exit status, whether `stty -g` is what it was
// before, and the main mode flags, on the two rows below the demo's cursor.
constexpr const char* kPaneScript = R"(dir=$1
ulimit -c 0  # the crash tests leave no core file
while [ ! -e "$dir/go" ]; do sleep 0.01; done
before=$(stty -g)
"$2" --pid-file "$dir/pid"
status=$?
after=$(stty -g)
[ "$before" = "$after" ] && same=same || same=DIFFER
flags=$(for f in echo icanon isig ixon icrnl iexten; do
  stty -a | tr ' ;' '\n\n' | grep -x -e "$f" -e "-$f" | sed 's/^/ /' | tr -d '\n'
done)
printf 'EXIT %s %s\nFLAGS%s' "$status" "$same" "$flags"
exec sleep 600
)";

// The same under job control: the demo is stopped from outside, the script
// shows the modes the terminal has meanwhile, then resumes the demo with fg.
constexpr const char* kStopPaneScript = R"sh(dir=$1
set -m
ulimit -c 0
flags() {
  for f in echo icanon isig ixon icrnl iexten; do
    stty -a | tr ' ;' '\n\n' | grep -x -e "$f" -e "-$f" | sed 's/^/ /' | tr -d '\n'
  done
}
while [ ! -e "$dir/go" ]; do sleep 0.01; done
[ -n "$IGNORE_TSTP" ] && trap '' TSTP
"$2" --pid-file "$dir/pid"
printf 'STOPPED %s\nFLAGS%s\n' "$?" "$(flags)"
while [ ! -e "$dir/resume" ]; do sleep 0.01; done
fg >/dev/null
printf 'EXIT %s\n' "$?"
exec sleep 600
)sh";

class TtyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    // tty_demo is built beside this test.
    demo_ = fs::read_symlink("/proc/self/exe").parent_path() / "tty_demo";
    ASSERT_TRUE(fs::exists(demo_)) << demo_;
    const std::string dir_template = platform::testing::MakeTempDirectory("tty-test");
    ASSERT_FALSE(dir_template.empty());
    dir_ = dir_template;
    std::ofstream(dir_ / "run.sh") << kPaneScript;
    std::ofstream(dir_ / "stop.sh") << kStopPaneScript;
    unsetenv("TMUX");  // our own server, even when the tests run inside tmux
  }
  void TearDown() override {
    if (dir_.empty()) return;
    if (!socket_.empty()) Tmux("kill-server");
    fs::remove_all(dir_);
  }

  // Ends the pane's server, ready for the next Start.
  void Stop() {
    Tmux("kill-server");
    fs::remove(dir_ / "pid");
    fs::remove(dir_ / "go");
  }

  // Starts the demo in a pane of `width` x `height` with TERM=`term` and the
  // extra environment `env` ("NO_COLOR=1"), under the pane script `script`.
  void Start(int width, int height, const std::string& term, const std::string& env = "",
             const std::string& script = "run.sh") {
    // A new server on a new socket each time: a server just killed may still
    // be answering on the old one.
    socket_ = dir_ / ("sock" + std::to_string(++starts_));
    // UTF-8 unless the test says otherwise (a later LC_ALL in `env` wins).
    const std::string command = "env -u NO_COLOR LC_ALL=C.UTF-8 TERM=" + term + " " + env + " sh " +
                                Quote((dir_ / script).string()) + " " + Quote(dir_.string()) + " " +
                                Quote(demo_.string());
    Tmux("new-session -d -s t -c " + Quote(dir_.string()) + " -x " + std::to_string(width) +
         " -y " + std::to_string(height) + " " + Quote(command));
    Tmux("pipe-pane -O -t t " + Quote("cat > " + Quote((dir_ / "output").string())));
    std::ofstream(dir_ / "go") << "";
  }
  std::string Tmux(const std::string& args) {
    return RunCommand("tmux -S " + Quote(socket_.string()) + " -f /dev/null " + args + " 2>&1");
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t t " + keys); }
  void Literal(const std::string& text) { Tmux("send-keys -t t -l " + Quote(text)); }

  std::string Screen(const std::string& flags = "") {
    return Tmux("capture-pane -p " + flags + " -t t");
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    std::istringstream in(Screen());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
  std::string Row(int y) {
    std::vector<std::string> rows = Rows();
    return y < static_cast<int>(rows.size()) ? rows[y] : "";
  }
  // Waits until the screen (captured with `flags`) contains `text`.
  bool WaitFor(const std::string& text, const std::string& flags = "") {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string screen;
    while (std::chrono::steady_clock::now() < deadline) {
      screen = Screen(flags);
      if (screen.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "never saw \"" << text << "\" on the screen:\n" << screen;
    return false;
  }
  // Waits until row `y` reads `text` exactly.
  bool WaitForRow(int y, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Row(y) == text) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "row " << y << " never read \"" << text << "\":\n" << Screen();
    return false;
  }
  pid_t DemoPid() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int pid = 0;
      std::ifstream(dir_ / "pid") >> pid;
      if (pid > 0) return pid;
      std::this_thread::sleep_for(kPollInterval);
    }
    return 0;
  }
  // Everything the demo wrote (pipe-pane may lag a moment behind the screen).
  std::string Output(const std::string& ending_with = "") {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string out = testing::ReadFileText(dir_ / "output");
    while (out.find(ending_with) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
      out = testing::ReadFileText(dir_ / "output");
    }
    return out;
  }

  fs::path demo_;
  fs::path dir_;
  fs::path socket_;
  int starts_ = 0;
};

TEST_F(TtyTerminalTest, DrawsTheScreenAndDecodesKeys) {
  Start(80, 25, "xterm-256color");
  ASSERT_TRUE(WaitFor("Esc ends."));
  std::vector<std::string> rows = Rows();
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0].substr(0, 3), "\u2554");
  EXPECT_NE(rows[0].find("\u2550\u2550 TTY DEMO \u2550\u2550"), std::string::npos);
  EXPECT_EQ(rows[2],
            "\u2551 Glyphs: \u263a\u263b\u2665\u2666\u2663\u2660\u2022 \u2591\u2592\u2593\u2588"
            "\u2584\u2580 \u00e9\u00df\u00bd\u00b0\u00b1\u03c0\u2302\u2191\u2193\u2192\u2190"
            "                       \u2551");
  EXPECT_EQ(rows[4], "\u2551 Colours: 0123456789ABCDEF   red on blue                  \u2551");
  EXPECT_EQ(rows[6], "\u2551 Monochrome: no                                           \u2551");
  // PC red (4) is the terminal's 1, PC blue (1) its 4; light colours are 8-15.
  const std::string colours = Screen("-e");
  EXPECT_EQ(SgrAt(colours, "\u2554"), (Sgr{97, 44})) << colours;     // white on blue
  EXPECT_EQ(SgrAt(colours, " TTY DEMO"), (Sgr{93, 44})) << colours;  // yellow
  EXPECT_EQ(SgrAt(colours, "red on blue"), (Sgr{31, 44})) << colours;
  EXPECT_EQ(SgrAt(colours, "BLINK"), (Sgr{93, 40, false, true})) << colours;
  EXPECT_EQ(Tmux("display -p -t t '#{cursor_x},#{cursor_y},#{cursor_flag}'"), "0,23,1\n");

  struct Case {
    const char* tmux_key;
    const char* name;
  } const kCases[] = {
      {"F1", "F1"},           {"F5", "F5"},         {"F10", "F10"},       {"Up", "Up"},
      {"Down", "Down"},       {"Left", "Left"},     {"Right", "Right"},   {"Home", "Home"},
      {"End", "End"},         {"PgUp", "PgUp"},     {"PgDn", "PgDn"},     {"IC", "Ins"},
      {"DC", "Del"},          {"C-Home", "C-Home"}, {"C-End", "C-End"},   {"C-Left", "C-Left"},
      {"C-Right", "C-Right"}, {"C-PgUp", "C-PgUp"}, {"C-PgDn", "C-PgDn"}, {"BTab", "S-Tab"},
      {"Tab", "Tab"},         {"BSpace", "BS"},     {"Enter", "Enter"},   {"C-c", "C-C"},
      {"C-s", "C-S"},         {"C-q", "C-Q"},       {"C-z", "C-Z"},       {"a", "'a'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tmux_key);
    Keys(c.tmux_key);
    ASSERT_TRUE(WaitForRow(kLastKeyRow, std::string("Last key: ") + c.name));
  }
  Literal("\u00e9");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: '\u00e9'"));
  Literal("\u20ac\u0141");  // characters without a CP437 code are keys too
  Keys("-H 80");            // a byte that is no UTF-8: the bell, no key
  Literal("x");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: 'x'"));
  const std::string history = Row(kHistoryRow);
  EXPECT_EQ(history.substr(history.size() - 19), "'\u00e9' '\u20ac' '\u0141' 'x'");
  EXPECT_EQ(Row(21), "Mode: insert");  // IC switched it

  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
  rows = Rows();
  EXPECT_EQ(rows[kHelpRow], "EXIT 0 same");  // the shell goes on where the grid's cursor was
  EXPECT_EQ(rows[kHelpRow + 1], kFreshModes);
  EXPECT_EQ(rows[0].substr(0, 3), "\u2554");  // the last screen stays

  const std::string output = Output("\x1b[?7h");
  EXPECT_EQ(output.find("\x1b[?1049h"), std::string::npos);  // no alternate screen
  EXPECT_EQ(output.find("\x1b[?47h"), std::string::npos);
  EXPECT_EQ(output.substr(0, 5), "\x1b[?7l");             // margins off first
  EXPECT_NE(output.find("\x1b[4 q"), std::string::npos);  // overwrite: underline
  EXPECT_NE(output.find("\x1b[2 q"), std::string::npos);  // insert: block
  EXPECT_NE(output.find('\a'), std::string::npos);        // the bell for the stray byte
  // The end: sgr0, cnorm, Se (xterm's default shape), the cursor to the
  // grid's (row 24, column 1), margins on.
  EXPECT_NE(output.find("\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[2 q\x1b[24;1H\x1b[?7h"),
            std::string::npos);
}

TEST_F(TtyTerminalTest, ASingleByteLocaleGetsLineDrawingAndANote) {
  Start(80, 25, "xterm-256color", "LC_ALL=C");
  const std::string note =
      "The terminal's character set is ANSI_X3.4-1968: other characters show as ?";
  ASSERT_TRUE(WaitFor(note));
  // What a person sees: a tmux client in a UTF-8 terminal (an outer tmux)
  // draws the pane's line-drawing characters.
  const fs::path outer = dir_ / "outer";
  const std::string attach = "env -u TMUX LC_ALL=C.UTF-8 TERM=xterm-256color tmux -S " +
                             Quote(socket_.string()) + " attach -t t";
  RunCommand("tmux -S " + Quote(outer.string()) + " -f /dev/null new-session -d -s o -x 80 -y 26 " +
             Quote(attach));
  std::vector<std::string> rows;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  do {
    std::this_thread::sleep_for(kPollInterval);
    std::istringstream in(RunCommand("tmux -S " + Quote(outer.string()) + " capture-pane -p -t o"));
    rows.clear();
    for (std::string line; std::getline(in, line);) rows.push_back(line);
  } while ((rows.size() < 25 || rows[24] != note) && std::chrono::steady_clock::now() < deadline);
  RunCommand("tmux -S " + Quote(outer.string()) + " kill-server");
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[24], note);
  // The double frame, drawn single; smileys and letters lost, shades drawn.
  EXPECT_EQ(rows[0].substr(0, 9), "\u250c\u2500\u2500");
  EXPECT_EQ(rows[7].substr(0, 9), "\u2514\u2500\u2500");
  EXPECT_EQ(rows[1].substr(0, 3), "\u2502");
  EXPECT_NE(rows[2].find("Glyphs: ???\u25c6??\u00b7 \u2592\u2592\u2592"), std::string::npos)
      << rows[2];
  EXPECT_NE(rows[2].find("???\u00b0\u00b1\u03c0"), std::string::npos) << rows[2];
  // UTF-8 bytes are no characters here: the bell, no key. The first key
  // takes the note away.
  Literal("\u00e9");
  Literal("x");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: 'x'"));
  EXPECT_EQ(Row(kHistoryRow), "'x'");
  EXPECT_EQ(Screen().find(note), std::string::npos);
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
  EXPECT_NE(Output("\x1b[?7h").find('\a'), std::string::npos);
}

TEST_F(TtyTerminalTest, ALatin1LocaleSendsLatin1) {
  // A Latin-1 locale of the test's own, when the system can make one.
  const fs::path locales = dir_ / "locales";
  fs::create_directories(locales);
  RunCommand("localedef -i fr_FR -f ISO-8859-1 " + Quote((locales / "fr_FR.ISO-8859-1").string()) +
             " > /dev/null 2>&1");
  if (!fs::exists(locales / "fr_FR.ISO-8859-1"))
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  // The C library keeps a list it builds for LOCPATH (its own leak, which a
  // leak-checking build would report at the demo's exit).
  Start(80, 25, "xterm-256color",
        "ASAN_OPTIONS=detect_leaks=0 LOCPATH=" + Quote(locales.string()) +
            " LC_ALL=fr_FR.ISO-8859-1");
  ASSERT_TRUE(WaitFor("The terminal's character set is ISO-8859-1"));
  // tmux shows only UTF-8 (and takes only UTF-8 keys), so the bytes sent
  // tell: the glyph row's letters are Latin-1, the frame goes through line
  // drawing. (Latin-1 keys are read by the decoder's own tests.)
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
  const std::string output = Output("\x1b[?7h");
  EXPECT_NE(output.find("\xE9\xDF\xBD\xB0\xB1"), std::string::npos);  // e acute ... plus-minus
  EXPECT_NE(output.find("\x1b(0lqqq"), std::string::npos);
  EXPECT_EQ(output.find("\xC3\xA9"), std::string::npos);  // no UTF-8
}

TEST_F(TtyTerminalTest, EightColourTerminalMakesLightColoursBold) {
  Start(80, 25, "screen");
  ASSERT_TRUE(WaitFor("Esc ends."));
  const std::string colours = Screen("-e");
  EXPECT_EQ(SgrAt(colours, "\u2554"), (Sgr{37, 44, true})) << colours;
  EXPECT_EQ(SgrAt(colours, " TTY DEMO"), (Sgr{33, 44, true})) << colours;
  EXPECT_EQ(SgrAt(colours, "red on blue"), (Sgr{31, 44})) << colours;
  EXPECT_EQ(SgrAt(colours, "BLINK"), (Sgr{33, 40, true, true})) << colours;
  for (int code : SgrCodes(colours)) EXPECT_TRUE(code < 90) << code;  // no colours 8-15
  Keys("F2");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: F2"));
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
  EXPECT_EQ(Row(kHelpRow + 1), kFreshModes);
}

TEST_F(TtyTerminalTest, NoColorGivesMonochrome) {
  Start(80, 25, "xterm-256color", "NO_COLOR=1");
  ASSERT_TRUE(WaitFor("Monochrome: yes"));
  const std::string colours = Screen("-e");
  // Background other than black: reverse; light foreground: bold; blink kept.
  EXPECT_EQ(SgrAt(colours, "\u2554"), (Sgr{-1, -1, true, false, true})) << colours;
  EXPECT_EQ(SgrAt(colours, "red on blue"), (Sgr{-1, -1, false, false, true})) << colours;
  EXPECT_EQ(SgrAt(colours, "BLINK"), (Sgr{-1, -1, true, true, false})) << colours;
  for (int code : SgrCodes(colours))  // no colour at all
    EXPECT_TRUE(code < 30 || code == 39 || code == 49) << code;
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
}

// A direct-colour entry (as the terminfo database has for xterm, konsole,
// VTE and others): setaf takes red-green-blue values past colour 7.
constexpr const char* kDirectColourEntry = R"(xterm-direct|direct colour test entry,
	RGB, colors#0x1000000, pairs#0x10000,
	setab=\E[%?%p1%{8}%<%t4%p1%d%e48\:2\:\:%p1%{65536}%/%d\:%p1%{256}%/%{255}%&%d\:%p1%{255}%&%d%;m,
	setaf=\E[%?%p1%{8}%<%t3%p1%d%e38\:2\:\:%p1%{65536}%/%d\:%p1%{256}%/%{255}%&%d\:%p1%{255}%&%d%;m,
	use=xterm-256color,
)";

TEST_F(TtyTerminalTest, DirectColourTerminalShowsTheLightColours) {
  if (RunCommand("command -v tic").empty()) GTEST_SKIP() << "tic is not installed";
  std::ofstream(dir_ / "direct.src") << kDirectColourEntry;
  const fs::path terminfo = dir_ / "terminfo";
  ASSERT_EQ(RunCommand("tic -x -o " + Quote(terminfo.string()) + " " +
                       Quote((dir_ / "direct.src").string()) + " 2>&1 && echo ok"),
            "ok\n");
  Start(80, 25, "xterm-direct", "TERMINFO=" + Quote(terminfo.string()));
  ASSERT_TRUE(WaitFor("Esc ends."));
  const std::string colours = Screen("-e");
  const std::string white_on_blue = "\x1b[38;2;255;255;255m\x1b[44m\u2554";
  EXPECT_NE(colours.find(white_on_blue), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[38;2;255;255;85m"), std::string::npos);  // yellow
  EXPECT_NE(colours.find("\x1b[31m"), std::string::npos);               // PC red: a palette colour
  EXPECT_EQ(colours.find("38;2;0;0;"), std::string::npos);  // no light colour as near black
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
}

TEST_F(TtyTerminalTest, SignalsEndTheProgramAndRestoreTheTerminal) {
  struct Case {
    int signal;
    const char* exit;  // 128 + the signal: the session's default
  } const kCases[] = {
      {SIGTERM, "EXIT 143 same"}, {SIGINT, "EXIT 130 same"}, {SIGHUP, "EXIT 129 same"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.signal);
    Start(80, 25, "xterm-256color");
    ASSERT_TRUE(WaitFor("Esc ends."));
    const pid_t pid = DemoPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0);
    ASSERT_TRUE(WaitFor(c.exit));
    EXPECT_EQ(Row(kHelpRow + 1), kFreshModes);
    Stop();
  }
}

TEST_F(TtyTerminalTest, CrashRestoresTheTerminal) {
  // A crash, and the other signals whose default action ends the program.
  for (int sig : {SIGABRT, SIGSEGV, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(sig);
    Start(80, 25, "xterm-256color");
    ASSERT_TRUE(WaitFor("Esc ends."));
    const pid_t pid = DemoPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_TRUE(WaitFor(" same\n"));  // whatever the status (a sanitizer may report first)
    EXPECT_EQ(Screen().find("EXIT 0 "), std::string::npos);
    EXPECT_NE(Screen().find(kFreshModes), std::string::npos);
    Stop();
  }
}

TEST_F(TtyTerminalTest, StopFromOutsideGivesTheTerminalBackUntilContinued) {
  Start(80, 25, "xterm-256color", "", "stop.sh");
  ASSERT_TRUE(WaitFor("Esc ends."));
  const pid_t pid = DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(WaitFor("STOPPED 148"));
  EXPECT_NE(Screen().find(kFreshModes), std::string::npos) << Screen();
  const std::string stopped = Output("STOPPED");
  EXPECT_NE(stopped.rfind("\x1b[?7h"), std::string::npos);  // margins back on
  std::ofstream(dir_ / "resume") << "";
  Keys("F7");  // read once continued
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: F7"));
  EXPECT_EQ(Screen().find("STOPPED"), std::string::npos);  // drawn again from scratch
  EXPECT_EQ(Row(0).substr(0, 3), "\u2554");
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0"));
}

TEST_F(TtyTerminalTest, IgnoredStopStaysIgnored) {
  Start(80, 25, "xterm-256color", "IGNORE_TSTP=1", "stop.sh");
  ASSERT_TRUE(WaitFor("Esc ends."));
  const pid_t pid = DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  Keys("F8");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: F8"));
  Keys("Escape");
  ASSERT_TRUE(WaitFor("STOPPED 0"));  // it ran on and ended with Esc
}

TEST_F(TtyTerminalTest, TooSmallAtStartIsAMessage) {
  Start(70, 20, "xterm-256color");
  ASSERT_TRUE(WaitFor("EXIT 1 same"));
  EXPECT_NE(Screen("-J").find("tty_demo: this program needs a terminal of at least 80 x 25; "
                              "this one is 70 x 20"),
            std::string::npos)
      << Screen("-J");
  EXPECT_EQ(Output("EXIT").find('\x1b'), std::string::npos);  // the terminal was not touched
}

TEST_F(TtyTerminalTest, ShrinkShowsANoticeAndGrowthRedraws) {
  Start(80, 25, "xterm-256color");
  ASSERT_TRUE(WaitFor("Esc ends."));
  Keys("F3");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: F3"));
  Tmux("resize-window -t t -x 70 -y 20");
  ASSERT_TRUE(WaitForRow(0, "Enlarge the terminal to at least 80 x 25 (now 70 x 20)"));
  EXPECT_EQ(Screen().find("TTY DEMO"), std::string::npos);
  Keys("F4");  // keys still arrive, unseen
  Tmux("resize-window -t t -x 100 -y 30");
  ASSERT_TRUE(WaitForRow(kLastKeyRow, "Last key: F4"));
  EXPECT_EQ(Row(0).substr(0, 3), "\u2554");
  EXPECT_EQ(Row(4), "\u2551 Colours: 0123456789ABCDEF   red on blue                  \u2551");
  EXPECT_EQ(Screen().find("Enlarge"), std::string::npos);
  Keys("Escape");
  ASSERT_TRUE(WaitFor("EXIT 0 same"));
}

}  // namespace
}  // namespace platform
