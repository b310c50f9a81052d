// Find (F4) over a large table holding the text in none of its records, so
// that every record is searched, next to `--csv` of the same table to
// /dev/null in the same run: Find is to run at least at half the speed of
// the export. Two tables, written once per run in a temporary directory:
//   /0  the table of data_io_bench (C20, C10, N10.2, D8, L1; 50-byte
//       records), RADIO_FIND_RECORDS records (default 1,000,000)
//   /1  C20 and a memo of one block (a line of some 60 characters) in
//       every record, a tenth as many records
//
// bench/README.md has the figures and how they were taken.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_dir.h"
#include "bench/export_to_null.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "table/csv_writer.h"
#include "table/error_sink.h"
#include "table/table_create.h"
#include "table/table_export.h"
#include "table/table_file.h"
#include "table/table_format.h"
#include "viewer/record_search.h"

namespace {

constexpr int kRecordLength = 1 + 20 + 10 + 10 + 8 + 1;
constexpr const char* kFieldList = "NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, OK L";

int RecordCount() {
  const char* value = std::getenv("RADIO_FIND_RECORDS");
  return value != nullptr ? std::atoi(value) : 1'000'000;
}

bench::BenchDir& Dir() {
  static bench::BenchDir dir("find_bench");
  return dir;
}

// A table made by --create's code from `field_list`, then `records` (whole
// records) put in with the count.
std::string FillTable(const std::string& name, const char* field_list, int count,
                      const std::string& records) {
  platform::FixedClock clock(0, {2024, 1, 1});
  std::string made;
  if (!table::CreateTable(platform::PosixFiles(), clock, Dir().File(name), field_list, &made).ok())
    std::abort();
  std::string bytes;
  {
    std::ifstream in(made, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes.pop_back();  // the 1Ah
  for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = char(uint32_t(count) >> (8 * i));
  bytes += records + "\x1A";
  std::ofstream(made, std::ios::binary) << bytes;
  return made;
}

std::string PlainTable() {
  const int count = RecordCount();
  std::string records;
  records.reserve(size_t(count) * kRecordLength);
  char record[kRecordLength + 1];
  for (int i = 0; i < count; ++i) {
    std::snprintf(record, sizeof record, " Name %-15dCity %-5d%10.2f%04d%02d%02d%c",
                  int((int64_t{i} * 7919) % count), i % 997, (i % 200000) / 100.0 - 1000,
                  1900 + i % 120, 1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
    records.append(record, kRecordLength);
  }
  return FillTable("PLAIN", kFieldList, count, records);
}

// Memo i in block i + 1 of the memo file, closed by two 1Ah bytes.
std::string MemoTable() {
  const int count = RecordCount() / 10;
  constexpr int kMemoRecordLength = 1 + 20 + 10;
  std::string records;
  std::string memo(table::kMemoBlockSize * (size_t(count) + 1), '\0');
  table::EncodeMemoHeader(uint32_t(count) + 1, reinterpret_cast<uint8_t*>(memo.data()));
  char record[kMemoRecordLength + 1];
  for (int i = 0; i < count; ++i) {
    std::snprintf(record, sizeof record, " Name %-15d%10d", i, i + 1);
    records.append(record, kMemoRecordLength);
    std::string text = "Called on the " + std::to_string(i % 28 + 1) +
                       "th about the antenna, again next week, number " + std::to_string(i) +
                       "\x1A\x1A";
    memo.replace(table::kMemoBlockSize * (size_t(i) + 1), text.size(), text);
  }
  std::string made = FillTable("MEMO", "NAME C(20), NOTES M", count, records);
  std::ofstream(Dir().File("MEMO.DBT"), std::ios::binary) << memo;
  return made;
}

// Table /0 or /1 (see above) and its record count.
struct Ready {
  std::string path;
  int count;
};
const Ready& ReadyTable(int which) {
  static const Ready kTables[] = {{PlainTable(), RecordCount()}, {MemoTable(), RecordCount() / 10}};
  return kTables[which];
}

// `--csv TABLE > /dev/null`, as the batch option runs it.
void BM_ExportCsv(benchmark::State& state) {
  const auto [path, count] = ReadyTable(int(state.range(0)));
  for (auto _ : state)
    if (!bench::ExportToNull<table::CsvWriter>(path, count)) state.SkipWithError("export failed");
  state.SetItemsProcessed(state.iterations() * count);
}

// F4 of a text no record holds, from the first record: one whole pass.
void BM_FindNowhere(benchmark::State& state) {
  const auto [path, count] = ReadyTable(int(state.range(0)));
  for (auto _ : state) {
    platform::FixedClock clock(0, {2024, 1, 1});
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), clock, sink);
    t.Init(path);
    t.Open();
    t.GetRecord(table::kFirst);
    int64_t checks = 0;
    const viewer::FindResult result = viewer::Find(t, "zebra", 1, false, [&](int64_t) {
      ++checks;
      return false;
    });
    t.Close();
    if (result.outcome != viewer::FindOutcome::kNotFound || !sink.entries().empty() ||
        checks != count / viewer::kFindProgressStep)
      state.SkipWithError("find failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Each figure is taken several times; the README quotes the medians.
void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}

}  // namespace

BENCHMARK(BM_ExportCsv)->Apply(Runs);
BENCHMARK(BM_FindNowhere)->Apply(Runs);

BENCHMARK_MAIN();
