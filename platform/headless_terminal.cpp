/*
 * Feeds a program scripted keys and writes the screens it presents as text, which ParseDump can
 * split up again. Present only remembers the grid; ReadKey walks the script and dumps the
 * remembered screen at each dump event until it meets a key or the end. All screen output goes
 * through Dump, whose first failure ends the script and stops later dumps. CloseOutput flushes
 * once more and reports the outcome.
 */
#include "platform/headless_terminal.h"

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"

namespace platform {

std::string DumpScreen(const Grid& grid, bool with_attributes) {
  std::string out;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      // A wide character is written once, and takes the columns of two cells.
      if (const char32_t shown = grid.ShownAt(x, y); shown != 0) AppendUtf8(out, shown);
    }
    out.push_back('\n');
  }
  if (with_attributes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        // The high half comes first: attribute 0x1F is written as 1F.
        uint8_t attr = grid.At(x, y).attr;
        out.push_back(kHex[attr >> 4]);
        out.push_back(kHex[attr & 0x0F]);
      }
      out.push_back('\n');
    }
  }
  return out;
}

std::vector<DumpedScreen> ParseDump(std::string_view text, bool with_attributes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.emplace_back(text.substr(start, end - start));
  const size_t rows = kRows;
  const size_t per_screen = with_attributes ? 2 * rows : rows;
  std::vector<DumpedScreen> screens;
  // The flag must match the one the dump was written with. With attributes a screen takes 50
  // lines, so 120 lines give two screens and the last 20 are dropped; without the flag, attribute
  // rows would be taken for screens.
  for (size_t i = 0; i + per_screen <= lines.size(); i += per_screen) {
    auto first = lines.begin() + static_cast<std::ptrdiff_t>(i);
    const auto per = static_cast<std::ptrdiff_t>(rows);
    DumpedScreen screen;
    screen.rows.assign(first, first + per);
    if (with_attributes) screen.attributes.assign(first + per, first + 2 * per);
    screens.push_back(std::move(screen));
  }
  return screens;
}

HeadlessTerminal::HeadlessTerminal(std::vector<ScriptEvent> script, std::FILE* out,
                                   bool with_attributes, std::string out_name)
    : script_(std::move(script)),
      out_(out),
      out_name_(std::move(out_name)),
      with_attributes_(with_attributes) {}

void HeadlessTerminal::Present(const Grid& grid) { shown_ = grid; }

void HeadlessTerminal::Dump(const Grid& grid) {
  if (out_ == nullptr || output_state_ != OutputState::kWritten) return;
  std::string text = DumpScreen(grid, with_attributes_);
  // Cleared so that an older error is not reported as the reason; EIO serves when the failed call
  // sets none. The flush below runs even after a short fwrite.
  errno = 0;
  // A write that fails past the stdio buffer shows only in the flush.
  bool written = std::fwrite(text.data(), 1, text.size(), out_) == text.size();
  if (std::fflush(out_) != 0 || !written) FailOutput(errno != 0 ? errno : EIO);
}

void HeadlessTerminal::FailOutput(int error) {
  // A reader that closed the pipe is kept apart from other failures: CloseOutput returns that
  // state but leaves the message untouched.
  output_state_ = error == EPIPE ? OutputState::kReaderGone : OutputState::kFailed;
  output_failure_ = std::strerror(error);
  // Nothing more can be shown: the script ends here.
  next_ = script_.size();
  final_dump_written_ = true;
}

OutputState HeadlessTerminal::CloseOutput(std::string* message) {
  if (out_ != nullptr && output_state_ == OutputState::kWritten) {
    errno = 0;
    if (std::fflush(out_) != 0) FailOutput(errno != 0 ? errno : EIO);
  }
  if (output_state_ == OutputState::kFailed)
    *message = "cannot write the screen dump to " + out_name_ + ": " + output_failure_;
  return output_state_;
}

KeyOrEnd HeadlessTerminal::ReadKey() {
  while (next_ < script_.size()) {
    // The position advances before Dump runs, because a failed dump moves next_ to the end itself.
    const ScriptEvent& event = script_[next_++];
    if (event.kind == ScriptEvent::Kind::kDump) {
      Dump(shown_);
      continue;
    }
    return KeyOrEnd{event.key};
  }
  // The flag makes this dump happen once, however often the program asks for a key after the end.
  if (!final_dump_written_) {
    Dump(shown_);
    final_dump_written_ = true;
  }
  return KeyOrEnd{std::nullopt, InputEnd::kEndOfInput};
}

bool HeadlessTerminal::KeyWaiting() {
  // Looks ahead without consuming anything, so pending dump events stay for ReadKey and do not
  // count as keys.
  for (size_t i = next_; i < script_.size(); ++i)
    if (script_[i].kind == ScriptEvent::Kind::kKey) return true;
  return false;
}

void HeadlessTerminal::Shutdown(const Grid& grid) {
  // After the script ran out the program may still draw its last words
  // (an end message); show them unless nothing changed.
  if (!final_dump_written_ || !(grid == shown_)) Dump(grid);
  final_dump_written_ = true;
}

}  // namespace platform
