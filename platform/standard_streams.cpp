/*
 * Answers from isatty and the steady clock on each call, keeping no state of its own.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

#include <chrono>

namespace platform {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
