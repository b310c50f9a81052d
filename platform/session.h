// A program's hold on the screen and the keyboard.
//
// The session owns the cell grid and the back end (real terminal or key
// script), presents the grid before every wait for a key, and is the one way
// out of the program: Exit restores the terminal (or writes the final dump)
// before the process ends. When the input ends (standard input closed, the
// key script exhausted) or SIGINT, SIGTERM or SIGHUP arrives while the
// program waits for a key, the program's hooks run and the program exits:
// status 3 for an exhausted key script, otherwise the hook's choice. A
// screen dump that cannot be written ends the key script there; the exit
// then says why on standard error and ends with status 1 (a closed pipe:
// quietly, with kExitReaderGone).
#ifndef PLATFORM_SESSION_H_
#define PLATFORM_SESSION_H_

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/option_parser.h"
#include "platform/screen.h"
#include "platform/status.h"
#include "platform/terminal.h"

namespace platform {

// Exit status of a headless run whose key script ran out.
constexpr int kExitScriptExhausted = 3;
// Exit status of a headless run whose screen dumps could not be written.
constexpr int kExitOutputFailed = 1;

struct SessionOptions {
  std::string keys_path;         // "--keys FILE" ("-" standard input); empty: the real terminal
  std::string dump_path;         // "--dump FILE"; empty or "-": standard output
  bool dump_attributes = false;  // "--dump-attrs"
  bool headless() const { return !keys_path.empty(); }
};

// The options of a scripted run as rows of a program's option table, for
// the SessionOptions member `kField` of the program's options: --keys FILE
// chooses `headless_mode`; --dump FILE and --dump-attrs have an effect only
// in that mode.
template <typename Target, SessionOptions Target::*kField>
std::vector<OptionRow<Target>> SessionOptionRows(int headless_mode) {
  const ModeSet headless = ModeBit(headless_mode);
  return {
      {{"--keys", "FILE", "read the keys from the script FILE (- standard input)", headless,
        headless_mode},
       [](std::string_view value, Target* target) {
         (target->*kField).keys_path = value;
         return Status::Ok();
       }},
      {{"--dump", "FILE", "write the dumped screens to FILE (- standard output)", headless},
       [](std::string_view value, Target* target) {
         (target->*kField).dump_path = value;
         return Status::Ok();
       }},
      {{"--dump-attrs", "", "add the colour attributes to each dumped screen", headless},
       [](std::string_view, Target* target) {
         (target->*kField).dump_attributes = true;
         return Status::Ok();
       }},
  };
}

class Session {
 public:
  // Opens the back end the options ask for. On failure (no terminal, a
  // terminal smaller than 80 x 25, an unreadable key script or dump file)
  // the status's message is a line for standard error.
  static StatusOr<std::unique_ptr<Session>> Create(const SessionOptions& options);

  // A session on a given back end (tests). `exit` replaces std::exit.
  explicit Session(std::unique_ptr<Terminal> terminal, std::function<void(int)> exit = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Grid& grid() { return grid_; }
  const Grid& grid() const { return grid_; }

  // Shows the grid now (long operations call it to show progress).
  void Refresh();

  // Shows the grid and waits for a key. At the end of input or on a signal
  // the matching hook runs, then the program exits; never returns then.
  Key ReadKey();
  // The same, but hands the end of input or the signal to the caller.
  KeyOrEnd ReadKeyOrEnd();
  bool KeyWaiting();
  // For a long operation that stops at one key (ESC): reads the keys typed
  // ahead so far, takes the first one equal to `key` out of them and says
  // whether there was one. The others stay, in their order, for ReadKey.
  // (Headless: a dump token among them is written as it is passed.)
  bool TakeTypedKey(Key key);

  void Bell();
  void Beep(int hertz = 600, int milliseconds = 200);
  bool Monochrome() const;
  bool Headless() const;

  // Runs when ReadKey meets the end of input, before the exit; the exit
  // status is then 3 (headless) or `status` (terminal).
  void OnInputEnd(std::function<void()> hook, int status = 0);
  // Runs when ReadKey meets a signal, before the exit with `status`
  // (default 128 + the signal number).
  void OnSignal(std::function<void(int)> hook, std::optional<int> status = std::nullopt);

  // Restores the terminal (headless: writes the final dump), writes `note`
  // (if any) to standard error, where the restored terminal shows it below
  // the last screen, and ends the process with `status`.
  [[noreturn]] void Exit(int status, std::string_view note = {});

  // The back end, for tests that inspect the headless terminal.
  Terminal& terminal() { return *terminal_; }

 private:
  Grid grid_;
  std::unique_ptr<Terminal> terminal_;
  std::deque<Key> typed_ahead_;       // read by TakeTypedKey, not yet by ReadKey
  std::optional<KeyOrEnd> held_end_;  // the end of input TakeTypedKey met
  std::function<void(int)> exit_;
  std::function<void()> on_input_end_;
  int input_end_status_ = 0;
  std::function<void(int)> on_signal_;
  std::optional<int> signal_status_;
  bool shut_down_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SESSION_H_
