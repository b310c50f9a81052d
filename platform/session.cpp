/*
 * Joins a program's grid to one back end, a real terminal or a key script, and carries it through
 * to process exit. Reads present the grid first, then take keys from the typed-ahead queue, then a
 * held end of input, and only then from the terminal, which keeps the order of typing. When no key
 * comes, ReadKey runs the matching hook and calls Exit. Exit shuts the back end down before it
 * closes the output, whose result can replace the status asked for.
 */
#include "platform/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/file.h"
#include "platform/headless_terminal.h"
#include "platform/tty_terminal.h"

namespace platform {
namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (path == "-") {
    std::ostringstream text;
    // With empty input the insertion fails, yet str() still gives an empty string, so an empty
    // script is not taken for an unreadable one.
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

StatusOr<std::unique_ptr<Session>> Session::Create(const SessionOptions& options) {
  if (!options.headless()) {
    StatusOr<std::unique_ptr<Terminal>> tty = OpenTtyTerminal();
    if (!tty.ok()) return tty.status();
    return std::make_unique<Session>(std::move(tty).value());
  }
  std::optional<std::string> script = ReadWholeFile(options.keys_path);
  if (!script) {
    std::string reason = PosixFiles().FailureReason(options.keys_path, kIoOk);
    return Status::NotFound("cannot read the key script " + options.keys_path +
                            (reason.empty() ? "" : ": ") + reason);
  }
  std::FILE* out = stdout;
  if (!options.dump_path.empty() && options.dump_path != "-") {
    out = std::fopen(options.dump_path.c_str(), "wb");
    if (out == nullptr)
      return Status::IoError("cannot write the dump file " + options.dump_path + ": " +
                             std::strerror(errno));
  }
  // The dump file stays open until the process ends; exit() flushes it.
  return std::make_unique<Session>(
      std::make_unique<HeadlessTerminal>(ParseKeyScript(*script), out, options.dump_attributes,
                                         out == stdout ? "standard output" : options.dump_path));
}

Session::Session(std::unique_ptr<Terminal> terminal, std::function<void(int)> exit)
    : terminal_(std::move(terminal)), exit_(std::move(exit)) {}

Session::~Session() {
  // Exit may already have shut the terminal down, when a replacement exit leaves by an exception;
  // the flag prevents a second Shutdown.
  if (!shut_down_) terminal_->Shutdown(grid_);
}

void Session::Refresh() { terminal_->Present(grid_); }

KeyOrEnd Session::ReadKeyOrEnd() {
  terminal_->Present(grid_);
  if (!typed_ahead_.empty()) {
    const Key key = typed_ahead_.front();
    typed_ahead_.pop_front();
    return KeyOrEnd{key};
  }
  // The end stays held, so later calls return it again without reading the terminal.
  if (held_end_) return *held_end_;
  return terminal_->ReadKey();
}

Key Session::ReadKey() {
  KeyOrEnd got = ReadKeyOrEnd();
  if (got.key) return *got.key;
  if (got.end == InputEnd::kSignal) {
    if (on_signal_) on_signal_(got.signal);
    // Without a chosen status, SIGINT (2) gives 130.
    Exit(signal_status_.value_or(128 + got.signal));
  }
  if (on_input_end_) on_input_end_();
  Exit(terminal_->Headless() ? kExitScriptExhausted : input_end_status_);
}

bool Session::KeyWaiting() { return !typed_ahead_.empty() || held_end_ || terminal_->KeyWaiting(); }

bool Session::TakeTypedKey(Key key) {
  // KeyWaiting is asked before each read so that the loop takes only what has been typed.
  while (!held_end_ && terminal_->KeyWaiting()) {
    KeyOrEnd got = terminal_->ReadKey();
    if (!got.key) {
      held_end_ = got;
      break;
    }
    typed_ahead_.push_back(*got.key);
  }
  const auto found = std::find(typed_ahead_.begin(), typed_ahead_.end(), key);
  if (found == typed_ahead_.end()) return false;
  // With a, ESC, b, ESC queued, taking ESC leaves a, b, ESC.
  typed_ahead_.erase(found);
  return true;
}
void Session::Bell() { terminal_->Bell(); }
void Session::Beep(int hertz, int milliseconds) { terminal_->Beep(hertz, milliseconds); }
bool Session::Monochrome() const { return terminal_->Monochrome(); }
bool Session::Headless() const { return terminal_->Headless(); }

void Session::OnInputEnd(std::function<void()> hook, int status) {
  on_input_end_ = std::move(hook);
  input_end_status_ = status;
}

void Session::OnSignal(std::function<void(int)> hook, std::optional<int> status) {
  on_signal_ = std::move(hook);
  signal_status_ = status;
}

void Session::Exit(int status, std::string_view note) {
  if (!shut_down_) {
    shut_down_ = true;
    terminal_->Shutdown(grid_);
  }
  std::string message;
  // A run whose script ran out asks for 3, but ends with kExitOutputFailed if its dumps could not
  // be written.
  switch (terminal_->CloseOutput(&message)) {
    case OutputState::kWritten:
      break;
    case OutputState::kReaderGone:
      status = kExitReaderGone;
      break;
    case OutputState::kFailed:
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
      status = kExitOutputFailed;
      break;
  }
  if (!note.empty()) std::fwrite(note.data(), 1, note.size(), stderr);
  std::fflush(nullptr);
  if (exit_) exit_(status);
  // Reached when there is no replacement or it returns: Exit is [[noreturn]] and must not fall off
  // its end.
  std::exit(status);
}

}  // namespace platform
