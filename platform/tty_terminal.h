// The real terminal back end (see terminal.h).
//
// Draws the cell grid through the terminal's own capabilities (terminfo, from
// ncurses): the 16 colours of platform/screen.h (colour numbers 0-7 are the
// terminal's 0, 4, 2, 6, 1, 5, 3, 7; 8-15 their bright forms), blinking
// through the blink attribute, each cell's character in the locale's
// character set (terminal_charset.h: UTF-8, or a single-byte set with the
// terminal's line drawing, and then a note over the bottom row until the
// first key or a few seconds), and only the cells that changed. Keys are
// read raw from the terminal and decoded into platform::Key values, in the
// same character set. No alternate screen is used: after Shutdown the last
// screen stays visible, colours reset, cursor shown. The terminal modes are
// restored on every way out, including SIGINT, SIGTERM and SIGHUP (reported
// through ReadKey), exit() without Shutdown (an atexit handler) and crashes
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL: restored, then the signal goes
// on to the handler found at start). The pure parts are tty_painter.h (the
// bytes sent) and key_decoder.h (the keys received). At most one terminal is
// open at a time: the signal and atexit handlers reach it through a single
// static pointer.
#ifndef PLATFORM_TTY_TERMINAL_H_
#define PLATFORM_TTY_TERMINAL_H_

#include <memory>
#include <string>

#include "platform/status.h"
#include "platform/terminal.h"

namespace platform {

// Opens the terminal on standard input and output: raw modes, the screen
// cleared once. Fails, with a message for standard error and the terminal
// untouched, when standard input or output is no terminal, TERM is unknown
// or cannot place the cursor, the terminal is smaller than 80 x 25 ("this
// program needs a terminal of at least 80 x 25; this one is 70 x 20"), or
// another one is open.
StatusOr<std::unique_ptr<Terminal>> OpenTtyTerminal();

}  // namespace platform

#endif  // PLATFORM_TTY_TERMINAL_H_
