// The command line of tablepen, read by the platform's option parser
// against one table: the screen's options, the session options of a
// scripted run (--keys, --dump, --dump-attrs), one row per batch command
// (from table::BatchCommands), --help and --version.
//
//   tablepen [--browse] [--printer DEST] [--ignore-structural-index] [--encoding NAME]
//            [--keys FILE [--dump FILE] [--dump-attrs]] [filename [indexname]]
//   tablepen --csv | --json | --sql | --pack | --info | --reindex | --create |
//            --append-csv | --salvage | --set-encoding OPERANDS... [--quiet]
//            [--encoding NAME]   (batch mode, no screen)
//
// Options and operands come in any order; "--" ends the options. Parsing is
// pure: it takes the arguments after the program name and says what to run.
// A failure is a usage error with a one-line reason.
#ifndef VIEWER_COMMAND_LINE_H_
#define VIEWER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "platform/session.h"
#include "platform/status.h"

namespace viewer {

struct CommandLine {
  // Batch mode: `args` is the batch command's option followed by its
  // operands, for table::RunBatch; nothing else is set.
  bool batch = false;
  bool quiet = false;  // --quiet: no progress line in batch mode
  // --ignore-structural-index: a table with a structural index may be
  // written (in batch mode also passed on in `args`).
  bool ignore_structural_index = false;
  std::vector<std::string> args;

  platform::SessionOptions session;  // --keys, --dump, --dump-attrs
  std::string printer;               // --printer DEST; empty when not given
  std::string encoding;              // --encoding NAME (a known code page); empty when not given
  bool browse = false;               // --browse: straight into the browse grid
  std::string table_name;            // first name; empty: the file picker asks
  std::string index_name;            // second name
  int name_count = 0;                // names given (further names are ignored)
  bool help = false;                 // --help or -h
  bool version = false;              // --version
};

// Parses `args` (without the program name). A failure is a usage error
// (Status::InvalidArgument) with its one-line reason.
platform::Status ParseCommandLine(const std::vector<std::string>& args, CommandLine* out);

// The text of --help.
std::string UsageText();

}  // namespace viewer

#endif  // VIEWER_COMMAND_LINE_H_
