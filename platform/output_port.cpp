#include "platform/output_port.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file.h"

namespace platform {
namespace {

// Writes as much of `bytes` to `fd` as it takes; *sent gets that much.
Status WriteAll(int fd, std::string_view bytes, size_t* sent) {
  *sent = 0;
  while (*sent < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + *sent, bytes.size() - *sent);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoStatus(IoCodeOfErrno(errno, kIoWriteFault));
    }
    if (n == 0) return IoStatus(kIoWriteFault);
    *sent += static_cast<size_t>(n);
  }
  return Status::Ok();
}

// A file that printed bytes are appended to; nothing already in it is lost.
class FilePort : public OutputPort {
 public:
  explicit FilePort(std::string path) : path_(std::move(path)) {}
  ~FilePort() override { (void)Close(); }
  FilePort(const FilePort&) = delete;  // it owns the descriptor
  FilePort& operator=(const FilePort&) = delete;

  Status Write(std::string_view bytes, size_t* sent) override {
    *sent = 0;
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd_ < 0) return IoStatus(IoCodeOfErrno(errno, kIoWriteFault));
    }
    Status result = WriteAll(fd_, bytes, sent);
    if (!result.ok()) (void)Close();  // the next attempt opens it afresh
    return result;
  }

  Status Close() override {
    Status result;
    if (fd_ >= 0 && ::close(fd_) != 0) result = IoStatus(IoCodeOfErrno(errno, kIoWriteFault));
    fd_ = -1;
    return result;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// A command that printed bytes are piped to: `sh -c command` with its
// standard input on the pipe and its output and errors sent to /dev/null,
// so that nothing it says lands on the full-screen display.
class PipePort : public OutputPort {
 public:
  explicit PipePort(std::string command) : command_(std::move(command)) {}
  ~PipePort() override { (void)Close(); }
  PipePort(const PipePort&) = delete;  // it owns the pipe and the command's process
  PipePort& operator=(const PipePort&) = delete;

  Status Write(std::string_view bytes, size_t* sent) override {
    *sent = 0;
    if (fd_ < 0) {
      if (Status started = Start(); !started.ok()) return started;
    }
    Status result = WriteAll(fd_, bytes, sent);
    if (!result.ok()) (void)Close();  // a dead command: start it again next time
    return result;
  }

  Status Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    Status result;
    if (child_ > 0) {
      int status = 0;
      pid_t done;
      while ((done = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
      }
      if (done == child_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        result = IoStatus(kIoWriteFault);
      }
    }
    child_ = -1;
    return result;
  }

 private:
  Status Start() {
    // A command that dies must make the write fail, not end the program.
    ::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (::pipe(ends) != 0) return IoStatus(IoCodeOfErrno(errno, kIoWriteFault));
    const pid_t child = ::fork();
    if (child < 0) {
      Status failed = IoStatus(IoCodeOfErrno(errno, kIoWriteFault));
      ::close(ends[0]);
      ::close(ends[1]);
      return failed;
    }
    if (child == 0) {
      // An ignored signal stays ignored across exec: give the command the
      // usual SIGPIPE and SIGXFSZ, so it ends as it would from a shell.
      ::signal(SIGPIPE, SIG_DFL);
      ::signal(SIGXFSZ, SIG_DFL);
      ::dup2(ends[0], 0);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::close(ends[0]);
      ::close(ends[1]);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[0]);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    fd_ = ends[1];
    child_ = child;
    return Status::Ok();
  }

  std::string command_;
  int fd_ = -1;
  pid_t child_ = -1;
};

}  // namespace

bool ExecutableOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    std::string candidate;
    candidate.append(dir.empty() ? std::string_view(".") : dir);
    candidate.push_back('/');
    candidate.append(name);
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

std::unique_ptr<OutputPort> OpenOutputPort(const std::string& destination) {
  if (!destination.empty() && destination[0] == '|') {
    return std::make_unique<PipePort>(destination.substr(1));
  }
  return std::make_unique<FilePort>(destination);
}

}  // namespace platform
