// tablepen: a viewer and editor for dBase III tables with memo and index
// files. See README.md ("TABLEPEN") for the keys and options.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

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
  std::vector<std::string> args(argv + 1, argv + argc);
  viewer::CommandLine line;
  if (platform::Status status = viewer::ParseCommandLine(args, &line); !status.ok()) {
    std::cerr << platform::UsageErrorLine("tablepen", status);
    return platform::kExitUsage;
  }
  if (line.help) {
    std::cout << viewer::UsageText();
    return 0;
  }
  if (line.version) {
    std::cout << platform::VersionLine("tablepen");
    return 0;
  }
  if (line.batch) return table::RunBatch(line.args, std::cout, std::cerr);

  // A printer pipe that dies must not end the program before the table is closed.
  std::signal(SIGPIPE, SIG_IGN);

  // The terminal (at least 80 x 25) is checked before any file is opened.
  std::string error;
  std::unique_ptr<platform::Session> session = platform::Session::Create(line.session, &error);
  if (!session) {
    std::cerr << "tablepen: " << error << "\n";
    return 1;
  }
  std::string printer = viewer::ChoosePrinterDestination(
      line.printer, std::getenv(viewer::kPrinterEnvironment.data()));
  viewer::TablepenApp app(*session, platform::PosixFiles(), platform::SystemClock(),
                          std::move(line), std::move(printer));
  int status = app.Run();
  session->Exit(status);
}
