// Output ports: a destination that bytes are sent to, opened when the first
// bytes come and closed at the end of each job. Two kinds: a file that is
// appended to (nothing already in it is lost), and a command run by
// `/bin/sh -c` that gets the bytes on its standard input (the command the
// user named; its output and errors go to /dev/null, so nothing it says
// lands on a full-screen display).
//
// Failures are Status values numbered by the I/O result codes of
// platform/file.h, as for files.
#ifndef PLATFORM_OUTPUT_PORT_H_
#define PLATFORM_OUTPUT_PORT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

class OutputPort {
 public:
  virtual ~OutputPort() = default;
  // Sends `bytes` (opening the destination first when it is not open);
  // *sent gets the number of bytes the destination took, also on failure.
  // Ok when all were taken; after a failure the next Write opens the
  // destination afresh.
  virtual Status Write(std::string_view bytes, size_t* sent) = 0;
  // Ends the current job: closes the destination (a command then sees the
  // end of its input; Close waits for it to end); the next Write opens it
  // again. Fails (kIoWriteFault) when the job did not get through (a
  // command that ended with a non-zero status).
  virtual Status Close() = 0;
};

// A port for `destination`: "|command" pipes to `sh -c command`, anything
// else is a file path that is appended to (created when missing). Nothing
// is opened until the first Write. SIGPIPE is ignored once a pipe is opened,
// so a command that dies makes the write fail instead of ending the
// program; the command itself runs with SIGPIPE and SIGXFSZ at their defaults.
std::unique_ptr<OutputPort> OpenOutputPort(const std::string& destination);

// True when PATH names a directory holding an executable `name` (an empty
// PATH entry is the current directory).
bool ExecutableOnPath(const std::string& name);

}  // namespace platform

#endif  // PLATFORM_OUTPUT_PORT_H_
