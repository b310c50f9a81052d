// The command line of tablepen.
//
//   tablepen [--printer DEST] [--keys FILE] [--dump FILE] [--dump-attrs]
//            [filename [indexname]]
//   tablepen --csv | --reindex | --pack | --info ...   (batch mode, no screen)
//
// Parsing is pure: it takes the arguments after the program name and says
// what to run. Failures are an error text for standard error.
#ifndef VIEWER_COMMAND_LINE_H_
#define VIEWER_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/session.h"

namespace viewer {

struct CommandLine {
  // Batch mode: the first argument is one of the batch options; `args` is
  // then handed to the batch runner as it came and nothing else is set.
  bool batch = false;
  std::vector<std::string> args;

  platform::SessionOptions session;  // --keys, --dump, --dump-attrs
  std::string printer;               // --printer DEST; empty when not given
  std::string table_name;            // first name; empty: the file picker asks
  std::string index_name;            // second name
  int name_count = 0;                // names given (further names are ignored)
  bool help = false;                 // --help or -h
};

// True for the options that select batch mode when they come first.
bool IsBatchOption(const std::string& arg);

// Parses `args` (without the program name). Returns an error text for a
// session option or --printer without its value, or an unknown option.
std::optional<std::string> ParseCommandLine(std::vector<std::string> args, CommandLine* out);

}  // namespace viewer

#endif  // VIEWER_COMMAND_LINE_H_
