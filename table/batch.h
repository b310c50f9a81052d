// Batch mode of tablepen: non-interactive work on a table from a script.
//
//   --csv TABLE [INDEX]                the table as CSV (RFC 4180, UTF-8), in
//                                      index order when an index is given
//   --pack TABLE [INDEX]               pack, then rebuild the index (each one
//                                      of a list of names, under its own name)
//   --info TABLE                       header, fields and state as text
//   --reindex TABLE INDEX EXPRESSION   build the index from the expression
//   --json TABLE [INDEX]               the table as NDJSON (json_writer.h)
//   --sql TABLE [INDEX]                the table as an SQL script (sql_writer.h)
//   --create TABLE FIELDS              a new empty table (table_create.h)
//   --append-csv TABLE FILE [INDEX...] rows of a CSV file ("-": standard
//                                      input) appended, every index named
//                                      kept in step (csv_import.h)
//   --salvage TABLE NEWTABLE           what can be read of a damaged table,
//                                      into a new one (salvage.h); what was
//                                      found goes to `err`
//   --set-encoding TABLE NAME          header byte 29 for the code page NAME
//                                      when it has a code, else a .cpg file
//   --quiet (anywhere)                 no progress line
//   --ignore-structural-index (anywhere)  a table with a structural index
//                                      may be written (TableFile)
//   --encoding NAME (anywhere)         the table's code page (code_page.h),
//                                      whatever its .cpg and byte 29 say;
//                                      --create and --salvage mark the new
//                                      table with it
//
// Each command is one row of a table (BatchCommands), which the command
// line and --help read too. `args` are the command's option followed by its
// operands. Errors go to `err` as "tablepen: error CODE: MESSAGE: DETAIL"
// (the message where the error table has one); the result is one of the
// exit statuses below. The screen is never opened. Long work draws its
// progress line on `*progress` (none when it is null or --quiet is given).
#ifndef TABLE_BATCH_H_
#define TABLE_BATCH_H_

#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checked_output.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/status.h"
#include "table/progress_meter.h"

namespace table {

// The exit statuses of batch mode.
constexpr int kExitOk = 0;                  // done, nothing reported
constexpr int kExitReported = 1;            // an error was reported; no file was changed
constexpr int kExitUsage = 2;               // wrong arguments; nothing was done
constexpr int kExitChangedButReported = 4;  // files were changed, and a problem was reported

// What a command's code works on; defined in batch.cpp.
struct BatchRun;

struct BatchCommand {
  std::string_view option;    // "--csv"
  std::string_view operands;  // "TABLE [INDEX]", for usage texts
  size_t min_operands;
  size_t max_operands;
  std::string_view help;  // one line for --help
  bool changes_files;     // replaces the table's files (before it writes its report)
  // The command on the opened table; false ends the run at once with
  // status 1 (a failure already reported), true goes on to close the table.
  bool (*run)(BatchRun& run);
  // Whether the runner opens TABLE (the first operand) for the command;
  // --create and --salvage make new files and open none.
  bool opens_table = true;
  // Checks the operands before anything is opened; a failure is a usage
  // error with its message. Null: no check.
  platform::Status (*check)(const std::vector<std::string>& operands) = nullptr;
};

// Every batch command, one row each.
std::span<const BatchCommand> BatchCommands();

// How a failure of standard output counts for the batch command `args`
// (its option first): a command that changes no file ends with status 1
// (a closed pipe: platform::kExitReaderGone); one that has changed its
// files by the time it writes its report line ends with 4 in both cases.
platform::OutputExits BatchOutputExits(const std::vector<std::string>& args);

// On the machine's files, clock and standard input; a progress line on
// `err` when it is a terminal, unless `quiet`.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool quiet = false);
// On the given files and clock (tests); standard input is `*in` (none
// when null).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             platform::FileSystem& files, platform::Clock& clock, std::istream* in = nullptr,
             ProgressMeter* progress = nullptr);

}  // namespace table

#endif  // TABLE_BATCH_H_
