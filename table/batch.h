// Batch mode of tablepen: non-interactive work on a table from a script.
//
//   --csv TABLE [INDEX]                the table as CSV (RFC 4180, UTF-8), in
//                                      index order when an index is given
//   --pack TABLE [INDEX]               pack, then rebuild the index (each one
//                                      of a list of names, under its own name)
//   --info TABLE                       header, fields and state as text
//   --reindex TABLE INDEX EXPRESSION   build the index from the expression
//
// `args` are the command-line arguments after the program name, the option
// first. Errors go to `err` as "tablepen: error CODE: MESSAGE: DETAIL" (the
// message where the error table has one); the result is 0 when nothing was
// reported, 1 after a reported error, 2 for a usage error. The screen is
// never opened.
#ifndef TABLE_BATCH_H_
#define TABLE_BATCH_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"

namespace table {

// On the machine's files and clock.
int RunBatch(std::vector<std::string> args, std::ostream& out, std::ostream& err);
// On the given files and clock (tests).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             platform::FileSystem& files, platform::Clock& clock);

}  // namespace table

#endif  // TABLE_BATCH_H_
