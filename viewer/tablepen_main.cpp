// tablepen: a viewer and editor for dBase III tables with memo and index
// files. See README.md ("TABLEPEN") for the keys and options.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/checked_output.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/option_parser.h"
#include "platform/session.h"
#include "platform/version.h"
#include "table/batch.h"
#include "viewer/command_line.h"
#include "viewer/print_device.h"
#include "viewer/tablepen_app.h"

int main(int argc, char** argv) {
  // A closed pipe (also the printer's) and a file-size limit are reported
  // write failures, never a kill between two files.
  platform::IgnoreWriteSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  viewer::CommandLine line;
  if (platform::Status status = viewer::ParseCommandLine(args, &line); !status.ok()) {
    std::cerr << platform::UsageErrorLine("tablepen", status);
    return platform::kExitUsage;
  }
  if (line.help) return platform::WriteStandardOutput(viewer::UsageText(), "tablepen", 0);
  if (line.version)
    return platform::WriteStandardOutput(platform::VersionLine("tablepen"), "tablepen", 0);
  if (line.batch) {
    std::unique_ptr<platform::CheckedOutput> out = platform::CheckedOutput::StandardOutput();
    int status = table::RunBatch(line.args, out->stream(), std::cerr, line.quiet);
    return platform::FinishOutput(*out, "tablepen", status, table::BatchOutputExits(line.args));
  }

  // The terminal (at least 80 x 25) is checked before any file is opened.
  platform::StatusOr<std::unique_ptr<platform::Session>> opened =
      platform::Session::Create(line.session);
  if (!opened.ok()) {
    std::cerr << "tablepen: " << opened.status().message() << "\n";
    return 1;
  }
  std::unique_ptr<platform::Session> session = std::move(opened).value();
  std::string printer = viewer::ChoosePrinterDestination(
      line.printer, std::getenv(viewer::kPrinterEnvironment.data()));
  viewer::TablepenApp app(*session, platform::PosixFiles(), platform::SystemClock(),
                          std::move(line), printer);
  int status = app.Run();
  session->Exit(status);
}
