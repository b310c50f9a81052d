// Fuzzes opening a table with its memo file, reading every record, field
// and memo, and the writes that follow reading (a memo rewrite, a record
// rewrite, a pack), all on files in memory.
//
// Input: 2 bytes (little-endian) give the length of the table bytes; they
// follow, and the rest is the memo file (under both names, .DBT and .FPT,
// so that every dialect finds it). A third part, the memo width, comes from
// the first byte of the memo part.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "table/error_sink.h"
#include "table/table_file.h"

namespace {

class NullSink : public table::ErrorSink {
 public:
  void Report(int, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t table_size = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const uint8_t* table_bytes = data + 2;
  const uint8_t* memo_bytes = table_bytes + table_size;
  size_t memo_size = size - 2 - table_size;

  platform::MemoryFileSystem files;
  files.Bytes("F.DBF").assign(table_bytes, table_bytes + table_size);
  if (memo_size > 0) {
    files.Bytes("F.DBT").assign(memo_bytes, memo_bytes + memo_size);
    files.Bytes("F.FPT").assign(memo_bytes, memo_bytes + memo_size);
  }
  platform::FixedClock clock(0, platform::Date{2026, 1, 1});
  NullSink sink;
  table::TableFile table(files, clock, sink);
  if (!table.Init("F")) return 0;
  table.Open();
  table.SetMemoWidth(memo_size > 0 ? memo_bytes[0] % 80 : 50);
  int rounds = 0;
  for (table.GetRecord(table::kFirst); !table.eof() && rounds < 64; table.GetRecord(table::kNext)) {
    ++rounds;
    for (int f = 1; f <= table.FieldCount(); ++f) {
      table.FieldGetN(f);
      if (table.Field(f).type == 'N') table.NumberPutN(f, table.NumberGetN(f));
      if (table.Field(f).type == 'M' || table.Field(f).type == 'G') {
        table.ReadMemo(table.FieldGetN(f));
        if (rounds == 1) table.FieldPutN(f, table.WriteMemo());
      }
    }
    if (rounds == 1) table.PutRecord(table.current_record());
    int32_t before = table.current_record();
    table.GetRecord(table::kPrevious);
    table.GetRecord(before);
  }
  table.GetRecord(table::kLast);
  table.DeleteRecord();
  table.Pack();
  for (table.GetRecord(table::kFirst); !table.eof() && rounds < 128;
       table.GetRecord(table::kNext)) {
    ++rounds;
    for (int f = 1; f <= table.FieldCount(); ++f)
      if (table.Field(f).type == 'M') table.ReadMemo(table.FieldGetN(f));
  }
  table.Close();
  return 0;
}
