// The back end that shows the cell screen and delivers keys.
//
// Two implementations: the real terminal (tty_terminal.h), which draws the
// grid with colours and CP437 glyphs and decodes the terminal's key
// sequences, and the headless one (headless_terminal.h), which plays a key
// script and writes screen dumps. Programs never use a Terminal directly;
// they go through platform::Session.
#ifndef PLATFORM_TERMINAL_H_
#define PLATFORM_TERMINAL_H_

#include <optional>
#include <string>

#include "platform/checked_output.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace platform {

// Why ReadKey returned no key.
enum class InputEnd {
  kEndOfInput,  // standard input closed, or the key script ran out
  kSignal,      // SIGINT, SIGTERM or SIGHUP arrived
};

struct KeyOrEnd {
  std::optional<Key> key;  // set when a key was read
  InputEnd end = InputEnd::kEndOfInput;
  int signal = 0;  // with kSignal: which one
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `grid` (cells and cursor); sends only changes.
  virtual void Present(const Grid& grid) = 0;
  // Waits for the next key.
  virtual KeyOrEnd ReadKey() = 0;
  // True when a key can be read without waiting.
  virtual bool KeyWaiting() = 0;
  // The terminal bell (the bell character in text output).
  virtual void Bell() = 0;
  // A tone; terminals without a speaker ring the bell.
  virtual void Beep(int hertz, int milliseconds) = 0;
  // True when only monochrome attributes can be shown (or NO_COLOR is set).
  virtual bool Monochrome() const = 0;
  // Puts the terminal back as it was found, leaving the last screen visible
  // (headless: writes the final dump). Called once, on every way out.
  virtual void Shutdown(const Grid& grid) = 0;
  // True for the scripted back end; an exhausted script ends with status 3.
  virtual bool Headless() const = 0;
  // After Shutdown: what became of the output that is no screen (headless:
  // the dumps), with the message for standard error of a failure.
  virtual OutputState CloseOutput(std::string* message) {
    (void)message;
    return OutputState::kWritten;
  }
};

}  // namespace platform

#endif  // PLATFORM_TERMINAL_H_
