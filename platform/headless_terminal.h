// The headless back end: plays a key script and writes screen dumps.
//
// A dump is 25 lines of exactly 80 characters (UTF-8, blanks included);
// with attributes on, 25 more lines follow, each 80 pairs of hex digits,
// one attribute byte per cell. A dump is written at every <dump> token
// (showing the screen as it stood when the program asked for that key),
// when the script runs out while the program waits for a key, and at
// shutdown; the same screen is not written twice in a row at the end.
// Every dump is checked: after one that could not be written the script
// ends there (ReadKey gives the end of input), and CloseOutput tells why.
#ifndef PLATFORM_HEADLESS_TERMINAL_H_
#define PLATFORM_HEADLESS_TERMINAL_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checked_output.h"
#include "platform/key_script.h"
#include "platform/terminal.h"

namespace platform {

// The text of one dump of `grid` (see above), ending with a newline.
std::string DumpScreen(const Grid& grid, bool with_attributes);

// One screen read back from dump text: its 25 rows and, when the dump
// carried them, its 25 attribute rows.
struct DumpedScreen {
  std::vector<std::string> rows;
  std::vector<std::string> attributes;
};

// Splits the text of a run's dumps into screens; a screen cut short at the
// end is dropped.
std::vector<DumpedScreen> ParseDump(std::string_view text, bool with_attributes);

class HeadlessTerminal : public Terminal {
 public:
  // `out` receives the dumps and must outlive the terminal (nullptr: none).
  // `out_name` names it in the message of a failed dump.
  HeadlessTerminal(std::vector<ScriptEvent> script, std::FILE* out, bool with_attributes,
                   std::string out_name = "standard output");

  void Present(const Grid& grid) override;
  KeyOrEnd ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override { ++bells_; }
  void Beep(int, int) override { ++beeps_; }
  bool Monochrome() const override { return false; }
  void Shutdown(const Grid& grid) override;
  bool Headless() const override { return true; }
  OutputState CloseOutput(std::string* message) override;

  int bells() const { return bells_; }
  int beeps() const { return beeps_; }

 private:
  void Dump(const Grid& grid);
  void FailOutput(int error);

  std::vector<ScriptEvent> script_;
  size_t next_ = 0;
  std::FILE* out_;
  std::string out_name_;
  bool with_attributes_;
  Grid shown_;
  bool final_dump_written_ = false;
  OutputState output_state_ = OutputState::kWritten;
  std::string output_failure_;  // the system's reason for a failed dump
  int bells_ = 0;
  int beeps_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_HEADLESS_TERMINAL_H_
