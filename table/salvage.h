// Rescue of a damaged table (--salvage): reads what it can of a table and
// its memo file and writes it into a new, sound table (and memo file),
// never writing to the original.
//
// What is looked at, in order, and what is done about it:
//   - the version byte: another dialect's on a header that decodes as that
//     dialect's is refused; any other that is neither 03h nor 83h is written
//     as one of them;
//   - the field descriptors: read from offset 32 while they look like
//     descriptors (a name of printable characters, a type of C, N, D, L, M
//     or F, a length above 0), up to the 0Dh that ends them;
//   - the header length: believed when it is 1 or 2 bytes past the 0Dh and
//     inside the file; else the records are taken to start after the 0Dh
//     (or after the last descriptor when the 0Dh is missing);
//   - the record length: 1 + the fields' lengths; another stated length is
//     believed only when it accounts for the file's size and the record count
//     better, and then only the fields' bytes of each record are kept;
//   - the record count: every whole record in the file is kept (a cut last
//     record is dropped), whatever the header says;
//   - the deletion flags: neither blank nor "*" is kept as live;
//   - memo references: one that is no block number inside the memo file is
//     cleared; each memo still reachable is copied to the new memo file up
//     to its 1Ah (or the file's end).
// Each finding, with its offsets, goes to `findings` as one line of text.
//
// Failures are a platform::Status: kNotFound when the table is missing,
// kCorruption (number kErrorSalvage) when nothing can be read as a table,
// kNotSupported (number kErrorSalvageDialect) for a sound header of another
// dialect (dBase IV, 7, FoxBASE, FoxPro, Visual FoxPro), whose field and
// memo layouts this rescue does not read,
// kIoError with the file system's code (the new file exists already: 80).
#ifndef TABLE_SALVAGE_H_
#define TABLE_SALVAGE_H_

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/status.h"
#include "table/progress_meter.h"

namespace table {

constexpr int kErrorSalvage = 930;         // nothing in the file can be read as a table
constexpr int kErrorSalvageDialect = 931;  // a table of a dialect other than dBase III

struct SalvageResult {
  std::string table_path;  // the new table
  std::string memo_path;   // its memo file, "" when it has none
  int64_t records = 0;     // records written
  int64_t memos = 0;       // memo texts copied
  std::vector<std::string> findings;
};

// Salvages the table `source` (with or without ".DBF", any case) into the
// new table `target` (".DBF" added when it has no extension).
platform::Status SalvageTable(platform::FileSystem& files, platform::Clock& clock,
                              const std::string& source, const std::string& target,
                              ProgressMeter* progress, SalvageResult* result);

}  // namespace table

#endif  // TABLE_SALVAGE_H_
