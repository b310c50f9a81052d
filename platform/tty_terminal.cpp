#include "platform/tty_terminal.h"

// The terminal back end: termios, signals, poll and write around the pure
// parts, TtyPainter (the bytes to send) and KeyDecoder (the keys received).
//
// Global state, all of it for the signal handlers and the atexit handler
// (which cannot be given a context), and only while a terminal is open:
//   g_active          the open terminal, for the atexit handler;
//   g_pending_signal  SIGINT, SIGTERM or SIGHUP, until ReadKey reports it;
//   g_resized, g_continued  SIGWINCH and SIGCONT (or the end of a stop by
//                     SIGTSTP), until handled;
//   g_wake_fd         the write end of the self-pipe, so a handler wakes the
//                     poll in ReadKey;
//   g_restore_*       the saved terminal modes and the prepared bytes that a
//                     fatal-signal or SIGTSTP handler sends (it may not format
//                     or allocate);
//   g_old_actions     the handlers found at start, put back at Shutdown and
//                     passed on to after a fatal signal (so a sanitizer still
//                     reports the crash).
// At most one terminal is open at a time.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
// term.h names every capability as a macro; these two are ordinary words here.
#undef columns
#undef lines
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/key_decoder.h"
#include "platform/tty_painter.h"

namespace platform {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;
constexpr size_t kReadChunk = 512;
constexpr size_t kRestoreCapacity = 256;
// How long the note on lost characters stays over the bottom row at most.
constexpr auto kNoticeTime = std::chrono::seconds(4);

// Signals that end the program through ReadKey.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals that kill it: the terminal is restored on the way down.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Signals whose default action also ends the program (kill -QUIT, -USR1, a
// timer or a resource limit): restored on the way down too, but only where
// nobody took them before the terminal was opened.
constexpr int kDeadlySignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGPWR};
// Signals that ask for the screen to be drawn again.
constexpr int kRedrawSignals[] = {SIGWINCH, SIGCONT};
constexpr int kMaxSignal = 65;

class TtyTerminal;
TtyTerminal* g_active = nullptr;
volatile sig_atomic_t g_pending_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_wake_fd = -1;
volatile sig_atomic_t g_restore_armed = 0;
struct termios g_restore_termios;
char g_restore_bytes[kRestoreCapacity];
size_t g_restore_length = 0;
struct sigaction g_old_actions[kMaxSignal];

void Wake() {
  if (g_wake_fd < 0) return;
  const char byte = 0;
  ssize_t ignored = write(g_wake_fd, &byte, 1);  // a full pipe is awake already
  (void)ignored;
}

void OnEndSignal(int sig) {
  const int saved_errno = errno;
  if (g_pending_signal == 0) g_pending_signal = sig;
  Wake();
  errno = saved_errno;
}

void OnRedrawSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) g_resized = 1;
  if (sig == SIGCONT) g_continued = 1;
  Wake();
  errno = saved_errno;
}

// Sends the prepared restore bytes and puts the found modes back.
void RestoreFromHandler() {
  size_t done = 0;
  while (done < g_restore_length) {
    ssize_t n = write(kOutputFd, g_restore_bytes + done, g_restore_length - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  tcsetattr(kInputFd, TCSANOW, &g_restore_termios);
}

// SIGTSTP (Ctrl-Z is a key, so it comes from outside, as kill -TSTP): the
// terminal goes back to the shell while the program is stopped, and the
// program takes it again and redraws when continued.
void OnStopSignal(int sig) {
  const int saved_errno = errno;
  if (g_restore_armed) RestoreFromHandler();
  struct sigaction stop, ours;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &just_this, nullptr);
  sigaction(sig, &ours, nullptr);
  g_continued = 1;  // whether it stopped or not, take the terminal again
  Wake();
  errno = saved_errno;
}

void OnFatalSignal(int sig) {
  if (g_restore_armed) {
    g_restore_armed = 0;
    RestoreFromHandler();
  }
  // The signal is blocked while this handler runs: once it returns, the
  // handler found at start (the default action, or a sanitizer's) gets it.
  sigaction(sig, &g_old_actions[sig], nullptr);
  raise(sig);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a signal must wake a wait
  sigaction(sig, &action, &g_old_actions[sig]);
}

bool QuerySize(int* columns, int* rows) {
  struct winsize size;
  if (ioctl(kOutputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
  }
  *columns = tigetnum("cols");
  *rows = tigetnum("lines");
  return *columns > 0 && *rows > 0;
}

// The modes of a full-screen program: no echo, no line editing, and every
// key a key: Ctrl-C, Ctrl-Z and Ctrl-\ (ISIG), Ctrl-S and Ctrl-Q (IXON),
// Ctrl-V and Ctrl-O (IEXTEN) and CR as CR (ICRNL).
struct termios RawModes(const struct termios& found) {
  struct termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void AtExit();

class TtyTerminal : public Terminal {
 public:
  TtyTerminal(TermCaps caps, int columns, int rows, const struct termios& found, int wake_read_fd)
      : painter_(std::move(caps), columns, rows),
        decoder_(painter_.caps().charset),
        notice_(painter_.caps().charset.LossNote()),
        found_modes_(found),
        wake_read_fd_(wake_read_fd) {}
  ~TtyTerminal() override {
    if (!shut_down_) Shutdown(last_grid_);
  }
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Takes the terminal: handlers, raw modes, the cleared screen.
  void Start();

  void Present(const Grid& grid) override;
  KeyOrEnd ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override { Write("\a"); }
  void Beep(int, int) override { Bell(); }  // no speaker: the bell
  bool Monochrome() const override { return painter_.caps().depth == ColourDepth::kMonochrome; }
  void Shutdown(const Grid& grid) override;
  bool Headless() const override { return false; }

  // For the atexit handler: shuts down showing the last grid presented.
  void ShutdownAtExit() { Shutdown(last_grid_); }

 private:
  // Handles SIGWINCH and SIGCONT noted by the handlers.
  void HandleRedrawSignals();
  // Waits up to `timeout_ms` (-1: for ever) for input or a signal and feeds
  // what arrived to the decoder. False when the time ran out.
  bool Wait(int timeout_ms);
  void ReadInput();
  // The next decoded key, ringing the bell for untypable characters.
  std::optional<Key> TakeKey();
  void Write(const std::string& bytes);

  // What Present sends: the grid, with the note over its last row while
  // one is shown.
  Grid Shown(const Grid& grid) const;

  TtyPainter painter_;
  KeyDecoder decoder_;
  // The note on characters the terminal cannot show, over the bottom row
  // of the screen until the first key or until notice_end_; empty when
  // none (UTF-8).
  std::string notice_;
  std::chrono::steady_clock::time_point notice_end_;
  // Takes the note away (and shows what it covered).
  void EndNotice();
  Grid last_grid_;                    // what the program last presented
  const struct termios found_modes_;  // the modes to restore
  int wake_read_fd_;
  bool end_of_input_ = false;
  bool output_broken_ = false;  // the terminal refused a write (hung up)
  bool shut_down_ = false;
  // SIGTSTP and those of kDeadlySignals that had their default action and
  // so got our handler.
  bool taken_where_default_[kMaxSignal] = {};
};

void TtyTerminal::Start() {
  std::string out;
  painter_.Start(&out);
  const std::string restore = painter_.EmergencyRestore();
  g_restore_length = std::min(restore.size(), kRestoreCapacity);
  std::memcpy(g_restore_bytes, restore.data(), g_restore_length);
  g_restore_termios = found_modes_;

  for (int sig : kEndSignals) Install(sig, OnEndSignal, 0);
  for (int sig : kRedrawSignals) Install(sig, OnRedrawSignal, 0);
  for (int sig : kFatalSignals) Install(sig, OnFatalSignal, SA_RESETHAND);
  // Signals someone else took (or ignored) before us are left to them.
  auto install_where_default = [this](int sig, void (*handler)(int), int flags) {
    struct sigaction found;
    if (sigaction(sig, nullptr, &found) == 0 && !(found.sa_flags & SA_SIGINFO) &&
        found.sa_handler == SIG_DFL) {
      Install(sig, handler, flags);
      taken_where_default_[sig] = true;
    }
  };
  install_where_default(SIGTSTP, OnStopSignal, 0);
  for (int sig : kDeadlySignals) install_where_default(sig, OnFatalSignal, SA_RESETHAND);
  g_active = this;
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(AtExit);
    at_exit_registered = true;
  }
  struct termios raw = RawModes(found_modes_);
  tcsetattr(kInputFd, TCSADRAIN, &raw);
  g_restore_armed = 1;
  notice_end_ = std::chrono::steady_clock::now() + kNoticeTime;
  Write(out);
}

void TtyTerminal::Write(const std::string& bytes) {
  size_t done = 0;
  while (!output_broken_ && done < bytes.size()) {
    ssize_t n = write(kOutputFd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd writable = {kOutputFd, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      output_broken_ = true;
    }
  }
}

void TtyTerminal::HandleRedrawSignals() {
  if (!g_resized && !g_continued) return;
  std::string out;
  if (g_continued) {
    // Stopped from outside and continued: whoever had the terminal in
    // between may have changed its modes and its screen.
    g_continued = 0;
    struct termios raw = RawModes(found_modes_);
    tcsetattr(kInputFd, TCSADRAIN, &raw);
    painter_.Start(&out);
  }
  g_resized = 0;
  int columns, rows;
  if (QuerySize(&columns, &rows)) painter_.Resize(columns, rows, &out);
  painter_.Paint(Shown(last_grid_), &out);
  Write(out);
}

void TtyTerminal::EndNotice() {
  if (notice_.empty()) return;
  notice_.clear();
  Present(last_grid_);
}

Grid TtyTerminal::Shown(const Grid& grid) const {
  if (notice_.empty()) return grid;
  Grid shown = grid;
  const Rect bottom{0, kRows - 1, kColumns - 1, kRows - 1};
  shown.Fill(bottom, Cell{U' ', MakeAttr(0, 7)});
  for (size_t i = 0; i < notice_.size() && i < static_cast<size_t>(kColumns); ++i)
    shown.Set(static_cast<int>(i), kRows - 1,
              Cell{static_cast<char32_t>(notice_[i]), MakeAttr(0, 7)});
  return shown;
}

void TtyTerminal::Present(const Grid& grid) {
  last_grid_ = grid;
  // A program that draws without reading keys sees the note go in time too.
  if (!notice_.empty() && std::chrono::steady_clock::now() >= notice_end_) notice_.clear();
  HandleRedrawSignals();
  std::string out;
  painter_.Paint(Shown(grid), &out);
  Write(out);
}

void TtyTerminal::ReadInput() {
  char buffer[kReadChunk];
  ssize_t n = read(kInputFd, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    end_of_input_ = true;  // closed, or hung up (EIO)
  }
}

bool TtyTerminal::Wait(int timeout_ms) {
  struct pollfd fds[2] = {{kInputFd, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready == 0) return false;
  if (ready < 0) return true;  // EINTR: a signal, seen by the caller
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wake_read_fd_, drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
  if (fds[0].revents & POLLNVAL) end_of_input_ = true;
  return true;
}

std::optional<Key> TtyTerminal::TakeKey() {
  while (std::optional<DecodedInput> input = decoder_.Next()) {
    if (input->kind == DecodedInput::Kind::kKey) return input->key;
    Bell();  // a byte that is no character
  }
  return std::nullopt;
}

KeyOrEnd TtyTerminal::ReadKey() {
  for (;;) {
    HandleRedrawSignals();
    if (const int sig = g_pending_signal) {
      g_pending_signal = 0;
      return KeyOrEnd{std::nullopt, InputEnd::kSignal, sig};
    }
    if (std::optional<Key> key = TakeKey()) {
      EndNotice();  // the first key takes the note away
      return KeyOrEnd{key};
    }
    if (end_of_input_) {
      if (decoder_.Partial()) {
        decoder_.Flush();
        continue;
      }
      return KeyOrEnd{std::nullopt, InputEnd::kEndOfInput};
    }
    // The start of a sequence: give the rest a moment, then take it as typed.
    int timeout_ms = decoder_.Partial() ? kEscapeTimeoutMs : -1;
    if (!notice_.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          notice_end_ - std::chrono::steady_clock::now());
      const int notice_ms = static_cast<int>(std::max<int64_t>(left.count(), 0));
      timeout_ms = timeout_ms < 0 ? notice_ms : std::min(timeout_ms, notice_ms);
    }
    if (!Wait(timeout_ms)) {
      if (!notice_.empty() && std::chrono::steady_clock::now() >= notice_end_) EndNotice();
      if (decoder_.Partial()) decoder_.Flush();
    }
  }
}

bool TtyTerminal::KeyWaiting() {
  HandleRedrawSignals();
  if (!decoder_.KeyReady() && !end_of_input_) {
    struct pollfd input = {kInputFd, POLLIN, 0};
    if (poll(&input, 1, 0) > 0) {
      if (input.revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
      if (input.revents & POLLNVAL) end_of_input_ = true;
    }
  }
  if (!decoder_.KeyReady()) {
    while (decoder_.Ready()) TakeKey();  // only untypable characters: ring for them now
  }
  // A held ESC becomes a key within kEscapeTimeoutMs; the end of input and a
  // signal are for ReadKey to report.
  return decoder_.KeyReady() || decoder_.Partial() || end_of_input_ || g_pending_signal != 0;
}

void TtyTerminal::Shutdown(const Grid& grid) {
  if (shut_down_) return;
  shut_down_ = true;
  last_grid_ = grid;
  std::string out;
  painter_.Paint(grid, &out);  // the program's last words, drawn after its last key
  painter_.Finish(grid.cursor(), &out);
  Write(out);
  g_restore_armed = 0;
  tcsetattr(kInputFd, TCSADRAIN, &found_modes_);
  for (int sig : kEndSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kRedrawSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kFatalSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig = 0; sig < kMaxSignal; ++sig)
    if (taken_where_default_[sig]) sigaction(sig, &g_old_actions[sig], nullptr);
  const int wake_write_fd = g_wake_fd;
  g_wake_fd = -1;
  close(wake_write_fd);
  close(wake_read_fd_);
  g_pending_signal = 0;
  g_resized = 0;
  g_continued = 0;
  if (g_active == this) g_active = nullptr;
}

void AtExit() {
  if (g_active != nullptr) g_active->ShutdownAtExit();
}

}  // namespace

StatusOr<std::unique_ptr<Terminal>> OpenTtyTerminal() {
  if (!isatty(kInputFd) || !isatty(kOutputFd)) {
    return Status::InvalidArgument(
        "standard input and output must be a terminal (for a scripted run use --keys FILE)");
  }
  if (g_active != nullptr) {
    return Status::Busy("the terminal is already open");
  }
  const char* term = std::getenv("TERM");
  int status = 0;
  if (term == nullptr || term[0] == '\0' || setupterm(nullptr, kOutputFd, &status) != 0) {
    return Status::NotSupported(std::string("the terminal type TERM=") + (term ? term : "") +
                                " is not known to terminfo");
  }
  TermCaps caps = LoadTermCaps(term, std::getenv("NO_COLOR"));
  caps.charset = TerminalCharset::FromEnvironment();
  if (caps.cup.empty() || caps.clear.empty()) {
    return Status::NotSupported(std::string("the terminal type TERM=") + term +
                                " cannot place the cursor or clear the screen");
  }
  int columns, rows;
  if (!QuerySize(&columns, &rows)) {
    return Status::IoError("the size of the terminal cannot be found");
  }
  if (columns < kColumns || rows < kRows) {
    return Status::InvalidArgument(TooSmallMessage(columns, rows));
  }
  struct termios found;
  if (tcgetattr(kInputFd, &found) != 0) {
    return Status::IoError(std::string("cannot read the terminal modes: ") + std::strerror(errno));
  }
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    return Status::IoError(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  g_wake_fd = wake[1];
  std::fflush(stdout);
  auto terminal = std::make_unique<TtyTerminal>(std::move(caps), columns, rows, found, wake[0]);
  terminal->Start();
  return std::unique_ptr<Terminal>(std::move(terminal));
}

}  // namespace platform
