#include "table/table_export.h"

namespace table {
namespace {

// The buffer is written out when it holds this much.
constexpr size_t kFlushBytes = 64 * 1024;

void Flush(std::string& buffer, std::ostream& out) {
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.clear();
}

}  // namespace

bool ExportTable(TableFile& table, RowEncoder& encoder, std::ostream& out, ProgressMeter* progress,
                 int64_t* rows) {
  *rows = 0;
  std::string buffer;
  buffer.reserve(kFlushBytes * 2);
  encoder.Begin(table, buffer);
  if (progress != nullptr) progress->Start("export", table.record_count());
  int32_t before = table.current_record();
  table.GetRecord(kFirst);
  while (!table.eof() && table.record_count() > 0 && out.good()) {
    // A read that failed (reported) leaves the table where it was.
    if (table.current_record() == before || table.current_record() < 1) {
      if (table.index_count() == 0) break;
    } else {
      encoder.Row(table, buffer);
      ++*rows;
      if (progress != nullptr) progress->Step(*rows);
      if (buffer.size() >= kFlushBytes) Flush(buffer, out);
    }
    before = table.current_record();
    table.GetRecord(kNext);
  }
  encoder.End(buffer);
  Flush(buffer, out);
  out.flush();
  if (progress != nullptr) progress->Finish();
  return out.good();
}

}  // namespace table
