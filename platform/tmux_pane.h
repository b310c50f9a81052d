// Test support: a program run in a real terminal, a tmux pane of its own
// server (its own socket in a temporary directory, so copies of the suite
// can run at once), seen as a person sees it: through a tmux client
// attached in a second, UTF-8 pane, so that what the program sends in the
// terminal's line-drawing set shows as lines. Waits poll with a generous
// deadline; a program that never shows what is awaited fails the test.
#ifndef PLATFORM_TMUX_PANE_H_
#define PLATFORM_TMUX_PANE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_files.h"

namespace platform::testing {

class TmuxPane {
 public:
  TmuxPane() { dir_ = MakeTempDirectory("tmux-pane"); }
  ~TmuxPane() {
    if (started_) {
      Run("tmux -S " + Quote(Socket("view")) + " kill-server");
      Run("tmux -S " + Quote(Socket("program")) + " kill-server");
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  static bool Available() { return !Run("command -v tmux").empty(); }
  // A directory of the test's own, removed at the end.
  const std::filesystem::path& dir() const { return dir_; }

  // Starts `command` (a shell command, run in dir()) in an 80 x 25 pane
  // with TERM=xterm-256color, and the client that shows it.
  void Start(const std::string& command) {
    started_ = true;
    const std::string program = "cd " + Quote(dir_.string()) +
                                " && env -u TMUX -u NO_COLOR TERM=xterm-256color " + command +
                                "; sleep 600";
    Run("tmux -S " + Quote(Socket("program")) + " -f /dev/null new-session -d -s p -x 80 -y 25 " +
        Quote(program));
    const std::string attach = "env -u TMUX LC_ALL=C.UTF-8 TERM=xterm-256color tmux -S " +
                               Quote(Socket("program")) + " attach -t p";
    Run("tmux -S " + Quote(Socket("view")) + " -f /dev/null new-session -d -s v -x 80 -y 26 " +
        Quote(attach));
  }
  // Keys as tmux names them ("Enter", "Escape"), or text typed as it is.
  void Keys(const std::string& keys) {
    Run("tmux -S " + Quote(Socket("program")) + " send-keys -t p " + keys);
  }
  void Type(const std::string& text) {
    Run("tmux -S " + Quote(Socket("program")) + " send-keys -t p -l " + Quote(text));
  }
  // The 25 rows as the person sees them (the client's status line left out).
  std::vector<std::string> Rows() {
    std::istringstream in(Run("tmux -S " + Quote(Socket("view")) + " capture-pane -p -t v"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line) && rows.size() < 25;) rows.push_back(line);
    return rows;
  }
  // Waits until the screen shows `text`; the rows seen last.
  std::vector<std::string> WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> rows;
    while (std::chrono::steady_clock::now() < deadline) {
      rows = Rows();
      for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string screen;
    for (const std::string& row : rows) screen += row + "\n";
    ADD_FAILURE() << "never saw \"" << text << "\" on the screen:\n" << screen;
    return rows;
  }

  static std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

 private:
  std::string Socket(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  std::filesystem::path dir_;
  bool started_ = false;
};

}  // namespace platform::testing

#endif  // PLATFORM_TMUX_PANE_H_
