/*
 * Checks CheckedOutput against real descriptors: a temporary file read back byte by byte,
 * /dev/full for a refused write, and a pipe without a reader for EPIPE. The failing cases run from
 * tables that hold a function to open the descriptor, and the CheckedOutput built on it closes it.
 * The last test follows each outcome through FinishOutput to an exit status.
 */
#include "platform/checked_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/test_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The write end of a pipe whose reader has already gone.
int PipeWithoutReader() {
  // ends[0] is the read end; with it closed, a write to ends[1] fails with EPIPE.
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  ::close(ends[0]);
  return ends[1];
}

// This device can be opened for writing, but writes to it fail with ENOSPC.
int DevFull() { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }

TEST(CheckedOutput, WritesEveryByteThroughWriteAndStream) {
  const std::string pattern = platform::testing::MakeTempDirectory("checked_output");
  ASSERT_FALSE(pattern.empty());
  const fs::path path = fs::path(pattern) / "out.txt";
  StatusOr<std::unique_ptr<CheckedOutput>> out = CheckedOutput::CreateFile(path.string());
  ASSERT_TRUE(out.ok()) << out.status().message();
  // More than the buffer holds, so that it is sent in parts.
  std::string big(200 * 1024, 'x');
  // These 5 bytes wait in the buffer, so the test also shows that Write and the stream share one
  // buffer and keep their order.
  EXPECT_TRUE((*out)->Write("head\n"));
  (*out)->stream() << 42 << ',' << big;
  EXPECT_EQ((*out)->Close(), OutputState::kWritten);
  EXPECT_EQ((*out)->FailureMessage(), "");
  std::ifstream in(path, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "head\n42," + big);
  fs::remove_all(pattern);

  // The temporary directory was just removed, so the parents of this path do not exist and the
  // open fails.
  StatusOr<std::unique_ptr<CheckedOutput>> missing =
      CheckedOutput::CreateFile((fs::path(pattern) / "no" / "such").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.status().message().find("No such file or directory"), std::string::npos);
}

TEST(CheckedOutput, FailuresAreKeptWithTheirReason) {
  // Without this the closed pipe case would end the test program with SIGPIPE.
  IgnoreWriteSignals();
  struct Case {
    const char* name;
    int (*open)();
    OutputState state;
    const char* reason;
  } const kCases[] = {
      {"full device", DevFull, OutputState::kFailed, "No space left on device"},
      {"closed pipe", PipeWithoutReader, OutputState::kReaderGone, "Broken pipe"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int fd = c.open();
    ASSERT_GE(fd, 0);
    CheckedOutput out(fd, "the output");
    // Buffered, the first bytes seem to go; the flush meets the failure,
    // and from then on nothing is taken.
    EXPECT_TRUE(out.Write("a line\n"));
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.state(), c.state);
    EXPECT_FALSE(out.Write("more"));
    out.stream() << "more";
    EXPECT_TRUE(out.stream().bad());
    // Closing the descriptor itself succeeds here, and that must not turn the kept failure back
    // into kWritten.
    EXPECT_EQ(out.Close(), c.state);
    EXPECT_EQ(out.FailureMessage(), std::string("cannot write to the output: ") + c.reason);
  }
}

TEST(CheckedOutput, FinishOutputChoosesTheStatus) {
  IgnoreWriteSignals();
  struct Case {
    const char* name;
    int (*open)();
    int status;
    // {} keeps the defaults, 1 and 141; {4, 4} replaces both.
    OutputExits exits;
    int expected;
  } const kCases[] = {
      {"written keeps the status", [] { return ::open("/dev/null", O_WRONLY); }, 3, {}, 3},
      {"full device", DevFull, 0, {}, 1},
      {"full device after a change", DevFull, 0, {4, 4}, 4},
      {"closed pipe", PipeWithoutReader, 0, {}, kExitReaderGone},
      {"closed pipe after a change", PipeWithoutReader, 0, {4, 4}, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int fd = c.open();
    ASSERT_GE(fd, 0);
    CheckedOutput out(fd, "standard output");
    // Only buffered here; the failure first shows in the Close inside FinishOutput.
    out.stream() << "text\n";
    EXPECT_EQ(FinishOutput(out, "test", c.status, c.exits), c.expected);
  }
}

}  // namespace
}  // namespace platform
