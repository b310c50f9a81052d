// Output that tells the truth: bytes for a file descriptor (standard
// output, a dump file) with every write, the flush and the close checked.
//
// The first failure is kept with the system's reason, and later writes are
// dropped, so a program writing into a full disk or a closed pipe stops
// producing output at once and learns why when it closes the output. A
// reader that closed its end of a pipe (EPIPE: `| head -1`) is told apart
// from the other failures, since programs end quietly then.
//
// For a closed pipe and a file-size limit (ulimit -f) to arrive as failed
// writes, not as signals that kill the program between two files, every
// program calls IgnoreWriteSignals first.
#ifndef PLATFORM_CHECKED_OUTPUT_H_
#define PLATFORM_CHECKED_OUTPUT_H_

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// What became of the bytes written so far.
enum class OutputState {
  kWritten,     // every byte went out
  kReaderGone,  // the reader closed the pipe: the rest was dropped
  kFailed,      // the system refused a write, the flush or the close
};

// The status a program ends with when its reader closed the pipe early: the
// one a shell shows for a program that SIGPIPE ended.
constexpr int kExitReaderGone = 128 + 13;

// Makes SIGPIPE and SIGXFSZ ignored, so that a write into a closed pipe or
// beyond the file-size limit fails with EPIPE or EFBIG and is reported,
// leaving the files as they were. Children started later get the default
// actions back from the code that starts them.
void IgnoreWriteSignals();

class CheckedOutput {
 public:
  // Writes to the descriptor `fd`, which Close (or the destructor) closes;
  // `name` names it in the failure message ("standard output", a path).
  CheckedOutput(int fd, std::string name);
  ~CheckedOutput();
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  // Standard output.
  static std::unique_ptr<CheckedOutput> StandardOutput();
  // The file `path`, created or emptied; IoError with the reason when it
  // cannot be opened.
  static StatusOr<std::unique_ptr<CheckedOutput>> CreateFile(const std::string& path);

  // Buffers `bytes`; false once a write has failed (the bytes are dropped).
  bool Write(std::string_view bytes);
  // Sends what is buffered; false once a write has failed.
  bool Flush();
  // A stream that writes through Write; it goes bad at the first failure.
  std::ostream& stream() { return stream_; }

  // Flushes and closes the descriptor (a failure only the close reveals, on
  // a network file system, counts too). Later writes are dropped.
  OutputState Close();

  OutputState state() const { return state_; }
  bool ok() const { return state_ == OutputState::kWritten; }
  const std::string& name() const { return name_; }
  // "cannot write to NAME: REASON" for a failure; empty otherwise.
  std::string FailureMessage() const;

  // Implementation details.
 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(CheckedOutput& out) : out_(out) {}

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    CheckedOutput& out_;
  };

  void Fail(int error);
  bool SendAll(const char* data, size_t size);

  int fd_;
  std::string name_;
  std::string pending_;
  OutputState state_ = OutputState::kWritten;
  std::string reason_;
  Buffer buffer_;
  std::ostream stream_;
};

// The exit statuses FinishOutput chooses from when the output failed.
struct OutputExits {
  int failed = 1;                     // a refused write: a message says why
  int reader_gone = kExitReaderGone;  // a closed pipe: nothing is said
};

// Closes `out` and returns the status the program ends with: `status` when
// everything was written; exits.reader_gone when the reader closed the pipe;
// exits.failed after "PROGRAM: cannot write to NAME: REASON" on standard
// error. An operation that changed files before its output failed passes
// its own statuses, so that 1 keeps meaning "nothing was changed".
int FinishOutput(CheckedOutput& out, std::string_view program, int status, OutputExits exits = {});

// Writes `text` to standard output, checked, and returns FinishOutput's
// status for it.
int WriteStandardOutput(std::string_view text, std::string_view program, int status);

}  // namespace platform

#endif  // PLATFORM_CHECKED_OUTPUT_H_
