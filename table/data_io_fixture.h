// Test helpers for the data in and out options: a batch runner on memory
// files, and one table with every field type and the values that trouble
// exports (quotes of both kinds, a backslash, commas, line ends in memos,
// characters beyond ASCII, numbers that JSON writes differently or not at
// all, blank and invalid dates and logicals, a deleted record).
#ifndef TABLE_DATA_IO_FIXTURE_H_
#define TABLE_DATA_IO_FIXTURE_H_

#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "table/batch.h"
#include "table/table_fixture.h"

namespace table::testing {

// CALL C(8), AGE N(5), PAY N(7,2), SINCE D, OK L, NOTE M
inline void WriteMixedTable(platform::MemoryFileSystem& files, const std::string& stem) {
  std::vector<int> starts;
  files.Bytes(stem + ".DBT") =
      MemoBytes({"line one\r\nsaid \"hi\" \\ 'x'", "soft\x8D\nwrap, \x84"}, &starts);
  files.Bytes(stem + ".DBF") =
      TableBytes({{"CALL", 'C', 8},
                  {"AGE", 'N', 5},
                  {"PAY", 'N', 7, 2},
                  {"SINCE", 'D', 8},
                  {"OK", 'L', 1},
                  {"NOTE", 'M', 10}},
                 {
                     " W1AW       12  12.5019900105T" + MemoRef(starts[0]),
                     "*O'Hara\"  +007    .5019991231f" + MemoRef(starts[1]),
                     " a,b\\\x84   *****    -3.2000023 ?          ",
                     "                             N          ",
                 },
                 true);
}

// Runs tablepen's batch mode on memory files.
class BatchRunner {
 public:
  platform::MemoryFileSystem files;
  platform::FixedClock clock{0, platform::Date{2026, 12, 22}};
  std::ostringstream out, err;

  int Batch(const std::vector<std::string>& args, std::istream* in = nullptr) {
    out.str("");
    err.str("");
    return RunBatch(args, out, err, files, clock, in);
  }
};

}  // namespace table::testing

#endif  // TABLE_DATA_IO_FIXTURE_H_
