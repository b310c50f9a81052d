// The data options on a 5-field table (C20, C10, N10.2, D8, L1; 50-byte
// records) of 100,000 and 1,000,000 records, on the machine's own files in
// a temporary directory, each figure next to its floor measured in the same
// run:
//
//   ExportCsv, ExportJson, ExportSql  floor ExportFloor: plain 64 KB read()s,
//                                     each record cut into its fields, blanks
//                                     trimmed, written as CSV with 64 KB
//                                     write()s to /dev/null
//   AppendCsv                         floor AppendFloor: one plain write() a
//                                     record (the records already encoded)
//   ExportCsvCodePage/N/1 and /N/2    floor ExportCsvCodePage/N/0: --csv of
//                                     texts beyond ASCII in cp1252 and UTF-8
//                                     against the same texts in cp437
//
// bench/README.md has the figures and how they were taken.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "bench/export_to_null.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "table/code_page.h"
#include "table/csv_import.h"
#include "table/csv_writer.h"
#include "table/error_sink.h"
#include "table/json_writer.h"
#include "table/sql_writer.h"
#include "table/table_create.h"
#include "table/table_export.h"
#include "table/table_file.h"

namespace {

constexpr int kFields = 5;
constexpr int kLengths[kFields] = {20, 10, 10, 8, 1};
constexpr int kRecordLength = 1 + 20 + 10 + 10 + 8 + 1;
constexpr const char* kFieldList = "NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, OK L";

bench::BenchDir& Dir() {
  static bench::BenchDir dir("data_bench");
  return dir;
}

std::string Records(int count) {
  std::string bytes;
  bytes.reserve(size_t(count) * kRecordLength);
  char record[kRecordLength + 1];
  for (int i = 0; i < count; ++i) {
    std::snprintf(record, sizeof record, " Name %-15dCity %-5d%10.2f%04d%02d%02d%c",
                  (i * 7919) % count, i % 997, (i % 200000) / 100.0 - 1000, 1900 + i % 120,
                  1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
    bytes.append(record, kRecordLength);
  }
  return bytes;
}

// An empty table made by --create's code.
std::string NewTable(const std::string& name) {
  std::filesystem::remove(Dir().File(name + ".DBF"));
  platform::FixedClock clock(0, {2024, 1, 1});
  std::string made;
  if (!table::CreateTable(platform::PosixFiles(), clock, Dir().File(name), kFieldList, &made).ok())
    std::abort();
  return made;
}

// The table of `count` records, written once per run.
std::string ReadyTable(int count) {
  std::string path = Dir().File("READY" + std::to_string(count) + ".DBF");
  if (std::filesystem::exists(path)) return path;
  const std::string made = NewTable("MADE");
  std::string bytes;
  {
    std::ifstream in(made, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes.pop_back();  // the 1Ah
  for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = char(uint32_t(count) >> (8 * i));
  bytes += Records(count) + "\x1A";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Floors ---------------------------------------------------------------------

void BM_ExportFloor(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  const size_t header = 32 + 32 * kFields + 1;
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    int in = ::open(path.c_str(), O_RDONLY);
    int out = ::open("/dev/null", O_WRONLY);
    std::string carry, csv;
    csv.reserve(128 * 1024);
    ssize_t n;
    size_t skip = header;
    int64_t number = 0;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
      carry.append(buffer.data(), size_t(n));
      size_t at = std::min(skip, carry.size());
      skip -= at;
      for (; at + kRecordLength <= carry.size(); at += kRecordLength) {
        const char* record = carry.data() + at;
        char digits[24];
        csv.append(digits, size_t(std::snprintf(digits, sizeof digits, "%lld",
                                                static_cast<long long>(++number))));
        csv += record[0] == '*' ? ",*" : ", ";
        int offset = 1;
        for (int length : kLengths) {
          const char* field = record + offset;
          int first = 0, last = length;
          while (first < last && field[first] == ' ') ++first;
          while (last > first && field[last - 1] == ' ') --last;
          csv += ',';
          csv.append(field + first, size_t(last - first));
          offset += length;
        }
        csv += "\r\n";
        if (csv.size() >= 64 * 1024) {
          if (::write(out, csv.data(), csv.size()) < 0) state.SkipWithError("write");
          csv.clear();
        }
      }
      carry.erase(0, at);
    }
    if (::write(out, csv.data(), csv.size()) < 0) state.SkipWithError("write");
    ::close(in);
    ::close(out);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_AppendFloor(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string records = Records(count);
  const std::string path = Dir().File("FLOOR.DBF");
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    for (int i = 0; i < count; ++i)
      if (::write(fd, records.data() + size_t(i) * kRecordLength, kRecordLength) < 0)
        state.SkipWithError("write");
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The options ------------------------------------------------------------------

template <typename Encoder>
void Export(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  for (auto _ : state)
    if (!bench::ExportToNull<Encoder>(path, count)) state.SkipWithError("export failed");
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_ExportCsv(benchmark::State& state) { Export<table::CsvWriter>(state); }
void BM_ExportJson(benchmark::State& state) { Export<table::JsonWriter>(state); }
void BM_ExportSql(benchmark::State& state) { Export<table::SqlWriter>(state); }

void BM_AppendCsv(benchmark::State& state) {
  const int count = int(state.range(0));
  // The CSV of the ready table, as --csv writes it.
  std::string csv;
  {
    platform::FixedClock clock(0, {2024, 1, 1});
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), clock, sink);
    t.Init(ReadyTable(count));
    t.Open();
    std::ostringstream out;
    table::CsvWriter encoder;
    int64_t rows = 0;
    (void)table::ExportTable(t, encoder, out, nullptr, &rows);
    csv = out.str();
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewTable("APPEND");
    std::istringstream in(csv);
    platform::FixedClock clock(0, {2024, 1, 1});
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), clock, sink);
    t.Init(path);
    t.Open();
    state.ResumeTiming();
    const int64_t appended = table::AppendCsv(t, in, "bench.csv", sink, nullptr);
    t.Close();
    if (appended != count) state.SkipWithError("append failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// --csv of a table whose texts are not ASCII ("Café Müller", "Zoë" in each
// record), in a code page given by name: cp437 (the screen's own, the
// floor), cp1252, and UTF-8 (the same characters, more bytes).
struct AccentedTable {
  const char* code_page;
  const char* name;  // 13 bytes or fewer in the code page
  const char* city;  // 5 bytes or fewer
};
constexpr AccentedTable kAccented[] = {
    {"cp437", "Caf\x82 M\x81ller", "Zo\x89"},
    {"cp1252", "Caf\xE9 M\xFCller", "Zo\xEB"},
    {"utf-8", "Caf\xC3\xA9 M\xC3\xBCller", "Zo\xC3\xAB"},
};

std::string AccentedTablePath(int count, const AccentedTable& accented) {
  std::string path = Dir().File("ACCENT" + std::to_string(count) + accented.code_page + ".DBF");
  if (std::filesystem::exists(path)) return path;
  std::string bytes;
  {
    std::ifstream in(ReadyTable(count), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t header = 32 + 32 * kFields + 1;
  for (int i = 0; i < count; ++i) {
    char* record = bytes.data() + header + size_t(i) * kRecordLength;
    char name[21], city[11];
    std::snprintf(name, sizeof name, "%s %-19d", accented.name, i % 9973);
    std::snprintf(city, sizeof city, "%s %-9d", accented.city, i % 97);
    std::memcpy(record + 1, name, 20);
    std::memcpy(record + 21, city, 10);
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void BM_ExportCsvCodePage(benchmark::State& state) {
  const int count = int(state.range(0));
  const AccentedTable& accented = kAccented[state.range(1)];
  const std::string path = AccentedTablePath(count, accented);
  const table::CodePage page = *table::CodePage::Named(accented.code_page);
  for (auto _ : state)
    if (!bench::ExportToNull<table::CsvWriter>(path, count, page))
      state.SkipWithError("export failed");
  state.SetLabel(accented.code_page);
  state.SetItemsProcessed(state.iterations() * count);
}

// Each figure is taken several times; the README quotes the medians.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}

}  // namespace

BENCHMARK(BM_ExportFloor)->Apply(Sizes);
BENCHMARK(BM_ExportCsv)->Apply(Sizes);
BENCHMARK(BM_ExportJson)->Apply(Sizes);
BENCHMARK(BM_ExportSql)->Apply(Sizes);
BENCHMARK(BM_AppendFloor)->Apply(Sizes);
BENCHMARK(BM_AppendCsv)->Apply(Sizes);
BENCHMARK(BM_ExportCsvCodePage)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

BENCHMARK_MAIN();
