// Benchmark support: one export of a table to /dev/null, as the batch
// options --csv, --json and --sql run it.
#ifndef BENCH_EXPORT_TO_NULL_H_
#define BENCH_EXPORT_TO_NULL_H_

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "table/code_page.h"
#include "table/error_sink.h"
#include "table/table_export.h"
#include "table/table_file.h"

namespace bench {

// Opens the table at `path` (read in `page` when given), exports every
// record with an `Encoder` to /dev/null and closes it: true when `count`
// rows went out and nothing was reported.
template <typename Encoder>
bool ExportToNull(const std::string& path, int64_t count,
                  std::optional<table::CodePage> page = std::nullopt) {
  platform::FixedClock clock(0, {2024, 1, 1});
  table::RecordingSink sink;
  table::TableFile t(platform::PosixFiles(), clock, sink);
  if (page) t.set_given_code_page(std::move(page));
  t.Init(path);
  t.Open();
  std::ofstream out("/dev/null", std::ios::binary);
  Encoder encoder;
  int64_t rows = 0;
  (void)table::ExportTable(t, encoder, out, nullptr, &rows);
  t.Close();
  return rows == count && sink.entries().empty();
}

}  // namespace bench

#endif  // BENCH_EXPORT_TO_NULL_H_
