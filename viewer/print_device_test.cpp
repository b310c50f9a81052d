/*
 * Checks how printed text reaches the port and what failures and keys do on the way. The first
 * tests put a PrintDevice between a ScriptedScreen, which supplies the keys and shows the error
 * boxes, and a FakePort, which records what it is offered. The device reads keys both at the error
 * box after a failed send and after a piece that got through, so a script must follow the order of
 * those reads. Later tests use the ports OpenPrinterPort makes, on real files and shell commands,
 * and the choice of destination.
 */
#include "viewer/print_device.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file.h"
#include "platform/test_files.h"
#include "viewer/screen_fixture.h"

namespace viewer {
namespace {

// A printer that takes bytes by plan: each write takes the next step (how
// many bytes get through, and the I/O result); after the plan, all of them.
class FakePort : public PrinterPort {
 public:
  struct Step {
    size_t accept;
    int code;
  };
  // Records the bytes before the plan cuts them, so a test can compare what was tried with what
  // was taken.
  platform::Status Write(std::string_view bytes, size_t* sent) override {
    offered.emplace_back(bytes);
    Step step{bytes.size(), platform::kIoOk};
    if (!plan.empty()) {
      step = plan.front();
      plan.pop_front();
    }
    *sent = std::min(step.accept, bytes.size());
    received.append(bytes.substr(0, *sent));
    return platform::IoStatus(step.code);
  }
  // The code stays the same from call to call, so EndJob can be tried twice on one failing port.
  platform::Status Close() override {
    ++closes;
    return platform::IoStatus(close_code);
  }

  std::deque<Step> plan;
  std::vector<std::string> offered;
  std::string received;
  int closes = 0;
  int close_code = platform::kIoOk;
};

TEST(PrintDeviceTest, EachStatementIsSentInPiecesOfAtMost128Bytes) {
  ScriptedScreen s("");
  FakePort port;
  PrintDevice device(s.screen(), port);
  const std::string long_text(300, 'x');
  // The 300 bytes go as 128, 128 and, at the statement's end, 44; the rest does not wait for the
  // next statement. WriteLn collects its text and CR LF before sending, so they form one piece.
  device.Write(long_text);
  device.WriteLn("ab");
  device.Write("\x0C");
  ASSERT_EQ(port.offered.size(), 5u);
  EXPECT_EQ(port.offered[0].size(), 128u);
  EXPECT_EQ(port.offered[1].size(), 128u);
  EXPECT_EQ(port.offered[2].size(), 44u);
  EXPECT_EQ(port.offered[3], "ab\r\n");
  EXPECT_EQ(port.offered[4], "\x0C");
  EXPECT_EQ(port.received, long_text + "ab\r\n\x0C");
  EXPECT_TRUE(device.EndJob());
  EXPECT_EQ(port.closes, 1);
  EXPECT_TRUE(s.AllKeysRead());  // no box
}

TEST(PrintDeviceTest, AJobThatDidNotGetThroughIsReportedAtItsEnd) {
  // One key for one box: the second EndJob returns false as well but must not ask again.
  ScriptedScreen s(" ");
  FakePort port;
  port.close_code = platform::kIoWriteFault;
  PrintDevice device(s.screen(), port);
  EXPECT_FALSE(device.EndJob());
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 11, 9, 17), "Error 162");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 12, 9, 60),
            "The printer command failed; the job was not printed.");
  // An abandoned job is not reported again.
  device.SetPrinterAbort(true);
  EXPECT_FALSE(device.EndJob());
  EXPECT_TRUE(s.AllKeysRead());
}

TEST(PrintDeviceTest, RetryAfterTheCheckSendsOnlyWhatDidNotGetThrough) {
  ScriptedScreen s(" ");
  FakePort port;
  // Of 13 bytes the port takes "hel" and fails. The space closes the box, and the other 10 are
  // offered again.
  port.plan = {{3, platform::kIoWriteFault}};
  PrintDevice device(s.screen(), port);
  device.WriteLn("hello world");
  ASSERT_EQ(port.offered.size(), 2u);
  EXPECT_EQ(port.offered[1], "lo world\r\n");
  EXPECT_EQ(port.received, "hello world\r\n");
  EXPECT_FALSE(device.PrinterAbort());
  // The printer check: code 162 and the two lines, with the bell.
  const platform::Grid& box = s.Shot(0);
  EXPECT_EQ(ScriptedScreen::Row(box, 11, 9, 18), "Error 162 ");
  EXPECT_EQ(ScriptedScreen::Row(box, 12, 9, 31), "Please Check Printer!  ");
  EXPECT_EQ(ScriptedScreen::Row(box, 13, 9, 54), "Use [ESC] to Exit, Any Other Key to Continue. ");
  EXPECT_EQ(s.bells(), 1);
  EXPECT_TRUE(s.AllKeysRead());
}

TEST(PrintDeviceTest, EscAtTheCheckAbandonsTheJob) {
  // The x answers the first failed attempt and causes a second one, which ESC answers.
  ScriptedScreen s("x<Esc>");
  FakePort port;
  port.plan = {{0, platform::kIoWriteFault}, {0, platform::kIoWriteFault}};
  PrintDevice device(s.screen(), port);
  device.Write("first");
  EXPECT_TRUE(device.PrinterAbort());
  EXPECT_EQ(port.offered.size(), 2u);  // one check per failed attempt
  device.WriteLn("the rest of the job");
  EXPECT_EQ(port.offered.size(), 2u);  // dropped without trying or asking
  // ESC at the check sends no line end, unlike ESC read after a piece that got through.
  EXPECT_EQ(port.received, "");
  EXPECT_TRUE(s.AllKeysRead());
  // A new job starts by clearing the flag and prints again.
  device.SetPrinterAbort(false);
  device.Write("again");
  EXPECT_EQ(port.received, "again");
}

TEST(PrintDeviceTest, EscWhilePrintingStopsAfterThePieceAndEndsTheLine) {
  ScriptedScreen s("<Esc>");
  FakePort port;
  PrintDevice device(s.screen(), port);
  device.Write(std::string(200, 'y'));  // the first 128 go, then ESC is read
  device.WriteLn("line two");
  EXPECT_TRUE(device.PrinterAbort());
  // The other 72 bytes and the second line are dropped; the device writes this CR LF straight to
  // the port, past its buffer.
  EXPECT_EQ(port.received, std::string(128, 'y') + "\r\n");
}

TEST(PrintDeviceTest, OtherKeysWhilePrintingAreDropped) {
  ScriptedScreen s("ab<F3>");
  FakePort port;
  PrintDevice device(s.screen(), port);
  // One waiting key is read after each piece, so three keys need three statements.
  for (const char* piece : {"1", "2", "3", "4"}) device.Write(piece);
  EXPECT_EQ(port.received, "1234");
  EXPECT_FALSE(device.PrinterAbort());
  EXPECT_TRUE(s.AllKeysRead());
}

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("pp");
    // A failure here skips the test body, which would otherwise build paths such as "/LPT1.PRN"
    // from an empty name.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(PrinterPortTest, FileDestinationIsAppendedToExactly) {
  const std::string path = dir_ + "/LPT1.PRN";
  {
    // The inner block closes this file before the port appends to it.
    std::ofstream earlier(path, std::ios::binary);
    earlier << "earlier job\r\n";
  }
  std::unique_ptr<PrinterPort> port = OpenPrinterPort(path);
  size_t sent = 0;
  const std::string bytes = std::string("NAME  CITY\r\n\r\n\x0C\x80\xFF", 17);
  EXPECT_TRUE(port->Write(bytes, &sent).ok());
  EXPECT_EQ(sent, bytes.size());
  EXPECT_TRUE(port->Close().ok());
  EXPECT_TRUE(port->Write("more", &sent).ok());  // opened again
  // There is no Close after the last write, so destroying the port must leave its bytes in the
  // file.
  port.reset();
  EXPECT_EQ(platform::testing::ReadFileText(path), "earlier job\r\n" + bytes + "more");
}

TEST_F(PrinterPortTest, PipeDestinationRunsTheCommand) {
  const std::string path = dir_ + "/piped";
  std::unique_ptr<PrinterPort> port = OpenPrinterPort("|cat > '" + path + "'; echo noise");
  size_t sent = 0;
  const std::string bytes = "line 1\r\nline 2\r\n\x0C";
  EXPECT_TRUE(port->Write(bytes, &sent).ok());
  EXPECT_EQ(sent, bytes.size());
  // The file is read right after this, so Close must also wait for the command to finish.
  EXPECT_TRUE(port->Close().ok());  // the command sees the end of its input
  EXPECT_EQ(platform::testing::ReadFileText(path), bytes);
  // A command that fails is told at the end of the job.
  std::unique_ptr<PrinterPort> failing = OpenPrinterPort("|cat > /dev/null; exit 3");
  EXPECT_TRUE(failing->Write("x", &sent).ok());
  EXPECT_EQ(failing->Close().number(), platform::kIoWriteFault);
}

TEST_F(PrinterPortTest, PipeCommandRunsWithSigpipeNotIgnored) {
  // The program ignores SIGPIPE for itself; the command must not inherit that.
  const std::string path = dir_ + "/sigign";
  std::unique_ptr<PrinterPort> port =
      OpenPrinterPort("|cat > /dev/null; grep '^SigIgn:' /proc/self/status > '" + path + "'");
  size_t sent = 0;
  EXPECT_TRUE(port->Write("x", &sent).ok());
  EXPECT_TRUE(port->Close().ok());
  // An ignored signal stays ignored across exec, so grep's own status shows what the command was
  // started with.
  const std::string line = platform::testing::ReadFileText(path);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // After the 7 characters of "SigIgn:" comes a hexadecimal mask in which signal n is bit n - 1.
  // SIGPIPE is 13 on Linux, so bit 12, 1000h, must be clear.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(PrinterPortTest, DestinationThatCannotBeOpenedIsAnOfflinePrinter) {
  ScriptedScreen s(" <Esc>");
  std::unique_ptr<PrinterPort> port = OpenPrinterPort(dir_ + "/no/such/dir/out.prn");
  PrintDevice device(s.screen(), *port);
  device.WriteLn("page");
  EXPECT_TRUE(device.PrinterAbort());
  EXPECT_EQ(s.terminal().snapshots().size(), 2u);  // two checks: retry, then ESC
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(1), 11, 9, 17), "Error 162");
}

TEST(ChoosePrinterDestinationTest, OptionThenEnvironmentThenDefault) {
  EXPECT_EQ(ChoosePrinterDestination("|lpr -P desk", "out.prn"), "|lpr -P desk");
  EXPECT_EQ(ChoosePrinterDestination("", "out.prn"), "out.prn");

  const std::string dir = platform::testing::MakeTempDirectory("path");
  // This must come before PATH is changed, since a failure returns without restoring it.
  ASSERT_FALSE(dir.empty());
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path != nullptr ? old_path : "";
  // PATH now names one empty directory, so an lp installed on the machine is not found.
  setenv("PATH", dir.c_str(), 1);
  EXPECT_EQ(ChoosePrinterDestination("", nullptr), "LPT1.PRN");
  EXPECT_EQ(ChoosePrinterDestination("", ""), "LPT1.PRN");
  const std::string lp = dir + "/lp";
  std::ofstream(lp) << "#!/bin/sh\n";
  chmod(lp.c_str(), 0755);
  EXPECT_EQ(ChoosePrinterDestination("", nullptr), "|lp");
  setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace viewer
