// What batch work needs to know about the process's standard streams and
// time: whether standard error is a terminal (progress lines go only
// there), and seconds on a clock that never goes back (rates and time
// left). Nothing here fails.
#ifndef PLATFORM_STANDARD_STREAMS_H_
#define PLATFORM_STANDARD_STREAMS_H_

namespace platform {

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

// Seconds since an arbitrary start, never decreasing.
double MonotonicSeconds();

}  // namespace platform

#endif  // PLATFORM_STANDARD_STREAMS_H_
