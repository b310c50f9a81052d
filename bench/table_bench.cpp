// The table engine on a 5-field table (C20, C10, N10.2, D8, L1; 50-byte
// records) of 100,000 and 1,000,000 records, on the machine's own files in
// a temporary directory, each figure next to its floor measured in the same
// run:
//
//   Append, AppendIndexed     floor AppendFloor: one plain write() a record
//   ReadPhysical, ReadIndexed floor ReadFloor: plain read()s, records parsed
//   Reindex                   floor SortFloor: std::sort of the C20 keys
//   Pack (every tenth deleted) floor AppendFloor
//   Position (10,000 GetRecord(n) through the index)
//
// bench/README.md has the figures and how they were taken.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "table/error_sink.h"
#include "table/reindex.h"
#include "table/table_file.h"
#include "table/table_fixture.h"

namespace {

// Must match the number of entries in kSpecs, since the header length and the loop over RawField
// both rest on it.
constexpr int kFields = 5;
// One byte for the deletion mark, then the widths of the five fields, 50 in all. The format string
// in Records must produce exactly this many characters.
constexpr int kRecordLength = 1 + 20 + 10 + 10 + 8 + 1;
// A 32-byte header, 32 bytes for each field descriptor and one closing byte: 32 + 5 * 32 + 1 =
// 193. Record i, counted from 0, therefore starts at byte 193 + i * 50.
constexpr int kHeaderLength = 32 + kFields * 32 + 1;
constexpr int kPositionings = 10000;

using table::testing::FieldSpec;
// The order and widths here are repeated in the format string of Records and in kRecordLength, so
// the three change together.
const std::vector<FieldSpec> kSpecs = {
    {"NAME", 'C', 20, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2},
    {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0},
};

// The header and field descriptors of the table, for `count` records.
std::vector<uint8_t> Header(uint32_t count) {
  return table::testing::TableHeaderBytes(kSpecs, count, false, 0, {124, 6, 1});
}

// All records, one after the other: names in a shuffled order so that key
// order differs from physical order.
const std::string& Records(int count) {
  // Keeps the text of each size for the whole process, so repetitions and other benchmarks reuse
  // it. References into a std::map stay valid when other sizes are added, which lets callers hold
  // the returned string.
  static std::map<int, std::string> made;
  std::string& bytes = made[count];
  if (!bytes.empty()) return bytes;
  std::vector<int> names(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names[size_t(i)] = i;
  // The fixed seed gives the same order on each run, so figures from different runs sort the same
  // keys.
  std::mt19937 random(1234);
  std::shuffle(names.begin(), names.end(), random);
  bytes.reserve(size_t(count) * kRecordLength);
  char record[kRecordLength + 1];
  for (int i = 0; i < count; ++i) {
    // The leading space marks the record as not deleted. The widths add up to 50: 1, then 5 + 15,
    // 5 + 5, 10, 4 + 2 + 2 and 1. Amounts run from -1000.00 to 999.99 and so fit ten characters,
    // and days stop at 28 so that each month has them. Record 0 ends in "City 0    ", "
    // -1000.00", "19000101" and "F".
    std::snprintf(record, sizeof record, " Name %-15dCity %-5d%10.2f%04d%02d%02d%c",
                  names[size_t(i)], i % 997, (i % 200000) / 100.0 - 1000, 1900 + i % 120,
                  1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
    // The explicit length leaves out the terminating zero that snprintf needs the extra byte for.
    bytes.append(record, kRecordLength);
  }
  return bytes;
}

// Made at the first call and shared by the whole process, which is how the READY files of one
// benchmark are found by the next.
bench::BenchDir& Dir() {
  static bench::BenchDir dir("table_bench");
  return dir;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A complete table file of `count` records (every tenth deleted when asked).
std::string TableBytes(int count, bool tenth_deleted) {
  // The count in the header includes the records marked deleted, because they still take up space
  // in the file.
  std::vector<uint8_t> header = Header(uint32_t(count));
  std::string bytes(header.begin(), header.end());
  bytes += Records(count);
  // Index 9 is the tenth record, whose mark is byte 193 + 9 * 50 = 643. The loop marks count / 10
  // records, the number BM_Pack expects to lose.
  if (tenth_deleted)
    for (int i = 9; i < count; i += 10)
      bytes[size_t(kHeaderLength) + size_t(i) * kRecordLength] = '*';
  bytes.push_back('\x1A');
  return bytes;
}

// The table of `count` records, written once per run.
std::string ReadyTable(int count) {
  // The count is part of the name, so tables of different sizes stand side by side. The benchmarks
  // share these files and must not change their records.
  std::string path = Dir().File("READY" + std::to_string(count) + ".DBF");
  if (!std::filesystem::exists(path)) WriteWhole(path, TableBytes(count, false));
  return path;
}

// Its index on NAME, built once per run.
std::string ReadyIndex(int count) {
  std::string path = Dir().File("READY" + std::to_string(count) + ".NDX");
  if (!std::filesystem::exists(path)) {
    platform::FixedClock clock(0, {2024, 1, 1});
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), clock, sink);
    // ReadyTable writes the table first if it is not there yet, so callers may ask for the index
    // before the table.
    t.Init(ReadyTable(count));
    t.Open();
    table::ReindexFile(platform::PosixFiles(), sink, t, path, "NAME");
    t.Close();
  }
  return path;
}

// Members are constructed in the order declared, so the clock and the sink must stay above the
// table that is built from them. They are also destroyed after it.
struct Engine {
  platform::FixedClock clock{0, {2024, 1, 1}};
  table::RecordingSink sink;
  table::TableFile table{platform::PosixFiles(), clock, sink};
};

// Floors ---------------------------------------------------------------------

void BM_AppendFloor(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string& records = Records(count);
  const std::string path = Dir().File("FLOOR.DBF");
  std::vector<uint8_t> header = Header(uint32_t(count));
  for (auto _ : state) {
    // O_TRUNC empties the file left by the previous iteration, so each pass writes the whole table
    // anew. Opening and closing are part of the time.
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (::write(fd, header.data(), header.size()) < 0) state.SkipWithError("write");
    // One system call for each record, without buffering in the program: this is the cost the
    // engine's appends are compared with.
    for (int i = 0; i < count; ++i)
      if (::write(fd, records.data() + size_t(i) * kRecordLength, kRecordLength) < 0)
        state.SkipWithError("write");
    if (::write(fd, "\x1A", 1) < 0) state.SkipWithError("write");
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ReadFloor(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::string carry;
    uint64_t sum = 0;
    ssize_t n;
    // Header bytes still to be passed over. It falls to 0 once 193 bytes have gone by, even if the
    // first read were to return fewer.
    size_t skip = kHeaderLength;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
      // A block seldom ends on a record boundary, so the tail of the last one is kept in front of
      // the new bytes. A full first block of 65536 bytes holds the header, 1306 records and 43
      // bytes of the next record.
      carry.append(buffer.data(), size_t(n));
      size_t at = std::min(skip, carry.size());
      skip -= at;
      // Parse each whole record into its five fields.
      for (; at + kRecordLength <= carry.size(); at += kRecordLength) {
        std::string_view record(carry.data() + at, kRecordLength);
        int offset = 1;
        for (const FieldSpec& f : kSpecs) {
          std::string_view field = record.substr(size_t(offset), size_t(f.length));
          // Touching a byte of each field and passing the sum to DoNotOptimize keeps the compiler
          // from dropping the parsing. ReadAll forms the same sum, so both do the same work on the
          // fields.
          sum += uint8_t(field[0]) + field.size();
          offset += f.length;
        }
        sum += record[0] == '*';
      }
      // Drops the header and the records already parsed. The end mark after the last record is
      // shorter than a record and just stays here.
      carry.erase(0, at);
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SortFloor(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string& records = Records(count);
  std::vector<std::array<char, 20>> keys(static_cast<size_t>(count));
  for (auto _ : state) {
    // The previous iteration left the keys sorted, so they are copied again in file order, outside
    // the timing. The + 1 steps over the deletion mark to the name.
    state.PauseTiming();
    for (int i = 0; i < count; ++i)
      std::memcpy(keys[size_t(i)].data(), records.data() + size_t(i) * kRecordLength + 1, 20);
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The engine -----------------------------------------------------------------

// held: the whole run under one exclusive lock (BeginWrites), else each
// append takes and gives back the exclusive lock, as an editing viewer does.
void AppendAll(benchmark::State& state, bool indexed, bool held = false) {
  const int count = int(state.range(0));
  const std::string& records = Records(count);
  const std::string path = Dir().File(indexed ? "APPIX.DBF" : "APPEND.DBF");
  const std::string index = Dir().File("APPIX.NDX");
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from a table without records: a header with count 0 and the end mark.
    std::vector<uint8_t> header = Header(0);
    WriteWhole(path, std::string(header.begin(), header.end()) + "\x1A");
    Engine e;
    e.table.Init(path);
    e.table.Open();
    if (indexed) {
      e.table.Reindex(index, "NAME");  // an empty index, opened as the master
    }
    state.ResumeTiming();
    if (held && !e.table.BeginWrites()) state.SkipWithError("the table is in use");
    for (int i = 0; i < count; ++i) {
      // Fills the record buffer with all 50 bytes, deletion mark included, so no time goes into
      // setting single fields.
      e.table.record().assign(records.data() + size_t(i) * kRecordLength, kRecordLength);
      e.table.AppendRecord();
    }
    if (held) e.table.EndWrites();
    // Closing lies within the timing, so work the engine leaves until then is counted too.
    e.table.Close();
    // Engine errors arrive in the sink, so it has to be empty for the figure to count. The first
    // entry's text becomes the message.
    if (!e.sink.entries().empty()) state.SkipWithError(e.sink.entries()[0].detail.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_Append(benchmark::State& state) { AppendAll(state, false); }
void BM_AppendIndexed(benchmark::State& state) { AppendAll(state, true); }
void BM_AppendHeld(benchmark::State& state) { AppendAll(state, false, true); }

void ReadAll(benchmark::State& state, bool indexed) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  const std::string index = indexed ? ReadyIndex(count) : "";
  for (auto _ : state) {
    Engine e;
    e.table.Init(path);
    e.table.Open();
    // With the index set, kFirst and kNext follow the names. These are shuffled, so neighbouring
    // keys lie at scattered places in the file, unlike in the physical read.
    if (indexed) e.table.SetIndexes(index);
    uint64_t sum = 0;
    int seen = 0;
    for (e.table.GetRecord(table::kFirst); !e.table.eof(); e.table.GetRecord(table::kNext)) {
      // Fields are numbered from 1, not from 0.
      for (int f = 1; f <= kFields; ++f) {
        std::string_view field = e.table.RawField(f);
        sum += uint8_t(field[0]) + field.size();
      }
      sum += e.table.deleted();
      ++seen;
    }
    e.table.Close();
    benchmark::DoNotOptimize(sum);
    // Guards the figure: a walk that stops early would otherwise look fast.
    if (seen != count) state.SkipWithError("not every record was read");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_ReadPhysical(benchmark::State& state) { ReadAll(state, false); }
void BM_ReadIndexed(benchmark::State& state) { ReadAll(state, true); }

// The time covers opening, the whole Reindex and closing, while BM_SortFloor times only the sort
// of keys already in memory.
void BM_Reindex(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  const std::string index = Dir().File("REINDEX.NDX");
  for (auto _ : state) {
    Engine e;
    e.table.Init(path);
    e.table.Open();
    e.table.Reindex(index, "NAME");
    e.table.Close();
    if (!e.sink.entries().empty()) state.SkipWithError(e.sink.entries()[0].detail.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_Position(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = ReadyTable(count);
  const std::string index = ReadyIndex(count);
  std::mt19937 random(77);
  std::vector<int32_t> targets(kPositionings);
  // Record numbers start at 1, so a remainder of 0 to count - 1 is moved up by one: for 100,000
  // records, 0 becomes 1 and 99,999 becomes 100,000. Numbers may repeat.
  for (int32_t& t : targets) t = int32_t(random() % uint32_t(count)) + 1;
  for (auto _ : state) {
    Engine e;
    e.table.Init(path);
    e.table.Open();
    e.table.SetIndexes(index);
    for (int32_t n : targets) {
      e.table.GetRecord(n);
      if (e.table.current_record() != n) state.SkipWithError("positioning failed");
    }
    e.table.Close();
  }
  // The rate is in positionings, not in records of the table.
  state.SetItemsProcessed(state.iterations() * kPositionings);
}

void BM_Pack(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string path = Dir().File("PACK.DBF");
  const std::string bytes = TableBytes(count, true);
  for (auto _ : state) {
    state.PauseTiming();
    // Packing changes the file, so the table with its deleted records is written back before each
    // iteration, untimed.
    WriteWhole(path, bytes);
    Engine e;
    e.table.Init(path);
    e.table.Open();
    state.ResumeTiming();
    e.table.Pack();
    e.table.Close();
    // Of 100,000 records 90,000 must remain.
    if (e.table.record_count() != count - count / 10)
      state.SkipWithError("pack kept a wrong count");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Each figure is taken several times; the README quotes the medians.
void Sizes(benchmark::internal::Benchmark* b) {
  // With one iteration a repetition calls the benchmark function again, but the cached records and
  // READY files spare it most of the preparation.
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}

}  // namespace

BENCHMARK(BM_AppendFloor)->Apply(Sizes);
BENCHMARK(BM_Append)->Apply(Sizes);
BENCHMARK(BM_AppendHeld)->Apply(Sizes);
BENCHMARK(BM_AppendIndexed)->Apply(Sizes);
BENCHMARK(BM_ReadFloor)->Apply(Sizes);
BENCHMARK(BM_ReadPhysical)->Apply(Sizes);
BENCHMARK(BM_ReadIndexed)->Apply(Sizes);
BENCHMARK(BM_SortFloor)->Apply(Sizes);
BENCHMARK(BM_Reindex)->Apply(Sizes);
// The sort against its floor on larger tables (run with
// --benchmark_filter='SortFloor|Reindex').
void BigSizes(benchmark::internal::Benchmark* b) {
  // Records keeps each size it makes, at 50 bytes a record: 150 MB for 3,000,000 and another 500
  // MB for 10,000,000.
  b->Arg(3000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
}
// A second registration adds the larger sizes to those of Sizes, so a run without a filter does
// both.
BENCHMARK(BM_SortFloor)->Apply(BigSizes);
BENCHMARK(BM_Reindex)->Apply(BigSizes);
BENCHMARK(BM_Position)->Apply(Sizes);
BENCHMARK(BM_Pack)->Apply(Sizes);

BENCHMARK_MAIN();
