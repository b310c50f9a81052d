/*
 * Gathers bytes in memory and sends them to a descriptor in large writes, keeping the first
 * failure. Write, and the stream by way of its Buffer, append to pending_; Flush hands that to
 * SendAll, where a refused write reaches Fail, and the state it sets makes later writes drop their
 * bytes. Close flushes, closes and gives the final state, which FinishOutput turns into an exit
 * status.
 */
#include "platform/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Bytes gathered before they are sent: big enough that a CSV of a large
// table costs few system calls.
constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

CheckedOutput::CheckedOutput(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(*this), stream_(&buffer_) {}

CheckedOutput::~CheckedOutput() { (void)Close(); }

std::unique_ptr<CheckedOutput> CheckedOutput::StandardOutput() {
  return std::make_unique<CheckedOutput>(STDOUT_FILENO, "standard output");
}

StatusOr<std::unique_ptr<CheckedOutput>> CheckedOutput::CreateFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Status::IoError("cannot write to " + path + ": " + std::strerror(errno));
  return std::make_unique<CheckedOutput>(fd, path);
}

void CheckedOutput::Fail(int error) {
  // The first failure wins: a second one, such as from the close after a failed flush, must not
  // replace its reason.
  if (state_ != OutputState::kWritten) return;
  state_ = error == EPIPE ? OutputState::kReaderGone : OutputState::kFailed;
  reason_ = std::strerror(error);
  pending_.clear();
  stream_.setstate(std::ios::badbit);
}

bool CheckedOutput::SendAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t sent = ::write(fd_, data, size);
    if (sent < 0) {
      // A signal came before anything was sent, so the same bytes are tried again.
      if (errno == EINTR) continue;
      Fail(errno);
      // Fail has emptied pending_, which `data` may point into, so nothing may be read from it
      // after this.
      return false;
    }
    // Going round again on a zero could loop forever, and errno is not set for it, so EIO stands
    // as the reason.
    if (sent == 0) {
      Fail(EIO);
      return false;
    }
    // A write may take only a part: after 4096 of 65536 bytes, 61440 remain for the next round.
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool CheckedOutput::Write(std::string_view bytes) {
  if (state_ != OutputState::kWritten || fd_ < 0) return false;
  pending_.append(bytes);
  if (pending_.size() >= kBufferSize) return Flush();
  return true;
}

bool CheckedOutput::Flush() {
  if (state_ != OutputState::kWritten || fd_ < 0) return false;
  bool sent = SendAll(pending_.data(), pending_.size());
  pending_.clear();
  return sent;
}

OutputState CheckedOutput::Close() {
  if (fd_ < 0) return state_;
  Flush();
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && errno != EINTR) Fail(errno);
  // Makes a second Close, such as the destructor's after FinishOutput, return the kept state
  // without touching the descriptor again.
  fd_ = -1;
  return state_;
}

std::string CheckedOutput::FailureMessage() const {
  if (state_ == OutputState::kWritten) return "";
  return "cannot write to " + name_ + ": " + reason_;
}

CheckedOutput::Buffer::int_type CheckedOutput::Buffer::overflow(int_type ch) {
  // An eof argument brings no character to write; a value other than eof reports success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  char c = traits_type::to_char_type(ch);
  return out_.Write(std::string_view(&c, 1)) ? ch : traits_type::eof();
}

std::streamsize CheckedOutput::Buffer::xsputn(const char* s, std::streamsize n) {
  return out_.Write(std::string_view(s, static_cast<size_t>(n))) ? n : 0;
}

int CheckedOutput::Buffer::sync() { return out_.Flush() ? 0 : -1; }

int FinishOutput(CheckedOutput& out, std::string_view program, int status, OutputExits exits) {
  switch (out.Close()) {
    case OutputState::kWritten:
      return status;
    case OutputState::kReaderGone:
      return exits.reader_gone;
    case OutputState::kFailed:
      break;
  }
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               out.FailureMessage().c_str());
  return exits.failed;
}

int WriteStandardOutput(std::string_view text, std::string_view program, int status) {
  std::unique_ptr<CheckedOutput> out = CheckedOutput::StandardOutput();
  out->Write(text);
  return FinishOutput(*out, program, status);
}

}  // namespace platform
