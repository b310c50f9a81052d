// The browse grid on a large indexed table, on a headless screen: what a
// person waits for when the grid opens, pages, jumps to the end or seeks a
// key, each next to its floor measured in the same run, one 512-byte
// pread() of a page of the index file at a random place. Twice:
//   warm   the OS file cache holding both files (floor IndexPageFloor);
//   cold   both files dropped from the OS file cache before each iteration
//          (posix_fadvise POSIX_FADV_DONTNEED), so that every record and
//          index page the program does not hold itself comes from the disk
//          (floor ColdIndexPageFloor, one index page from the disk);
//          ColdRecordsInTurn reads 20 records at random places one after
//          another, as a page would without asking for them together.
//
// The table (C10 NAME, N5 AGE; 17-byte records, names in shuffled order)
// and its index on NAME are built by the benchmark's own setup in a
// temporary directory: RADIO_GRID_RECORDS records (default 10,000,000);
// RADIO_GRID_ITERATIONS sets the iterations (default 200).
// bench/README.md has the figures and how they were taken.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "platform/session.h"
#include "platform/test_files.h"
#include "table/error_sink.h"
#include "table/reindex.h"
#include "table/table_file.h"
#include "table/table_fixture.h"
#include "viewer/app_windows.h"
#include "viewer/browse_grid.h"
#include "viewer/record_form.h"
#include "viewer/screen.h"
#include "viewer/select_list.h"

namespace {

namespace scan = platform::scan;
using platform::Key;

constexpr int kRecordLength = 1 + 10 + 5;
int RecordCount() {
  const char* value = std::getenv("RADIO_GRID_RECORDS");
  return value != nullptr ? std::atoi(value) : 10'000'000;
}

// Fixed, so that the key script of SeekKey is long enough.
int Iterations() {
  const char* value = std::getenv("RADIO_GRID_ITERATIONS");
  return value != nullptr ? std::atoi(value) : 200;
}

// Drops `path` from the OS file cache.
void DropFromCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  (void)posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

// The name of record number i (0-based) before shuffling: "N" and 8 digits.
std::string NameOf(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "N%08d ", i);
  return name;
}

class Fixture {
 public:
  Fixture() {
    dir_ = platform::testing::MakeTempDirectory("browse_grid_bench");
    if (dir_.empty()) std::abort();
    count_ = RecordCount();
    WriteTable();
    platform::FixedClock clock(0, {2024, 1, 1});
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), clock, sink);
    t.Init(Path("BIG.DBF"));
    t.Open();
    table::ReindexFile(platform::PosixFiles(), sink, t, Path("BIG.NDX"), "NAME");
    t.Close();
    if (!sink.entries().empty()) std::abort();
  }
  ~Fixture() { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  int count() const { return count_; }

 private:
  void WriteTable() {
    std::vector<uint8_t> header =
        table::testing::TableHeaderBytes({{"NAME", 'C', 10, 0}, {"AGE", 'N', 5, 0}},
                                         static_cast<uint32_t>(count_), false, 0, {124, 6, 1});
    FILE* f = std::fopen(Path("BIG.DBF").c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<int> order(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) order[static_cast<size_t>(i)] = i;
    std::mt19937 random(1234);
    std::shuffle(order.begin(), order.end(), random);
    std::string chunk;
    char record[kRecordLength + 1];
    for (int i = 0; i < count_; ++i) {
      std::snprintf(record, sizeof record, " %s%5d", NameOf(order[static_cast<size_t>(i)]).c_str(),
                    i % 100);
      chunk.append(record, kRecordLength);
      if (chunk.size() > (1 << 20)) {
        std::fwrite(chunk.data(), 1, chunk.size(), f);
        chunk.clear();
      }
    }
    chunk.push_back('\x1A');
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
  }

  std::string dir_;
  int count_ = 0;
};

Fixture& Big() {
  static Fixture fixture;
  return fixture;
}

// tablepen's objects on a headless screen whose key script holds `keys`.
struct Viewer {
  explicit Viewer(const std::string& keys)
      : session(std::make_unique<platform::HeadlessTerminal>(platform::ParseKeyScript(keys),
                                                             nullptr, false)),
        screen(session),
        table(platform::PosixFiles(), clock, sink),
        select_list(screen, table, windows.select_list),
        form(screen, table, windows, select_list, nullptr),
        grid(screen, table, windows, form) {
    viewer::DefineAppWindows(screen, windows);
    table.Init(Big().Path("BIG.DBF"));
    table.Open();
    table.SetIndexes(Big().Path("BIG.NDX"));
    table.GetRecord(table::kFirst);
  }
  ~Viewer() { table.Close(); }

  platform::FixedClock clock{0, {2024, 1, 1}};
  table::RecordingSink sink;
  platform::Session session;
  viewer::Screen screen;
  viewer::AppWindows windows;
  table::TableFile table;
  viewer::SelectList select_list;
  viewer::RecordForm form;
  viewer::BrowseGrid grid;
};

// Before each timed iteration of a cold figure: both files off the cache.
void DropBoth(benchmark::State& state) {
  state.PauseTiming();
  DropFromCache(Big().Path("BIG.DBF"));
  DropFromCache(Big().Path("BIG.NDX"));
  state.ResumeTiming();
}

// One random page of the index, read as the index reads its pages.
void ReadIndexPages(benchmark::State& state, bool cold) {
  const int fd = open(Big().Path("BIG.NDX").c_str(), O_RDONLY);
  const off_t pages = lseek(fd, 0, SEEK_END) / 512;
  std::mt19937 random(99);
  char page[512];
  for (auto _ : state) {
    if (cold) DropBoth(state);
    const off_t at = 1 + static_cast<off_t>(random() % static_cast<unsigned>(pages - 1));
    benchmark::DoNotOptimize(pread(fd, page, sizeof page, at * 512));
  }
  close(fd);
}
void IndexPageFloor(benchmark::State& state) { ReadIndexPages(state, false); }
void ColdIndexPageFloor(benchmark::State& state) { ReadIndexPages(state, true); }

// Twenty records at random places, read one after another.
void ColdRecordsInTurn(benchmark::State& state) {
  const int fd = open(Big().Path("BIG.DBF").c_str(), O_RDONLY);
  std::mt19937 random(98);
  char record[kRecordLength];
  const off_t header = 32 + 2 * 32 + 1;
  for (auto _ : state) {
    DropBoth(state);
    for (int i = 0; i < 20; ++i) {
      const off_t n = static_cast<off_t>(random() % static_cast<unsigned>(Big().count()));
      benchmark::DoNotOptimize(pread(fd, record, sizeof record, header + n * kRecordLength));
    }
  }
  close(fd);
}

// The grid shown on the first record: the first page read and drawn.
void ShowGrid(benchmark::State& state, bool cold) {
  Viewer v("");
  for (auto _ : state) {
    if (cold) DropBoth(state);
    v.grid.Open();
    state.PauseTiming();
    v.grid.Close();
    state.ResumeTiming();
  }
  state.counters["records"] = Big().count();
}
void OpenGrid(benchmark::State& state) { ShowGrid(state, false); }
void ColdOpenGrid(benchmark::State& state) { ShowGrid(state, true); }

void KeyInGrid(benchmark::State& state, Key key, const std::string& script, bool cold) {
  Viewer v(script);
  v.grid.Open();
  for (auto _ : state) {
    if (cold) DropBoth(state);
    benchmark::DoNotOptimize(v.grid.HandleKey(key));
  }
  v.grid.Close();
}

void PageDown(benchmark::State& state) { KeyInGrid(state, Key::Extended(scan::kPgDn), "", false); }
void ColdPageDown(benchmark::State& state) {
  KeyInGrid(state, Key::Extended(scan::kPgDn), "", true);
}
void LastRecord(benchmark::State& state) {
  KeyInGrid(state, Key::Extended(scan::kCtrlEnd), "", false);
}
void ColdLastRecord(benchmark::State& state) {
  KeyInGrid(state, Key::Extended(scan::kCtrlEnd), "", true);
}

// F3 with a key typed: one descent of the index, the page around the
// record found drawn. Random names, each of the table.
std::string SeekScript() {
  std::mt19937 random(7);
  std::string script;
  for (int i = 0; i < Iterations() + 10; ++i)
    script += NameOf(static_cast<int>(random() % static_cast<unsigned>(Big().count()))) + "\n";
  return script;
}
void SeekKey(benchmark::State& state) {
  KeyInGrid(state, Key::Extended(scan::kF3), SeekScript(), false);
}
void ColdSeekKey(benchmark::State& state) {
  KeyInGrid(state, Key::Extended(scan::kF3), SeekScript(), true);
}

void Warm(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Iterations(Iterations());
}
void Cold(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Iterations(Iterations());
}

BENCHMARK(IndexPageFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenGrid)->Apply(Warm);
BENCHMARK(PageDown)->Apply(Warm);
BENCHMARK(LastRecord)->Apply(Warm);
BENCHMARK(SeekKey)->Apply(Warm);
BENCHMARK(ColdIndexPageFloor)->Apply(Cold);
BENCHMARK(ColdRecordsInTurn)->Apply(Cold);
BENCHMARK(ColdOpenGrid)->Apply(Cold);
BENCHMARK(ColdPageDown)->Apply(Cold);
BENCHMARK(ColdLastRecord)->Apply(Cold);
BENCHMARK(ColdSeekKey)->Apply(Cold);

}  // namespace

BENCHMARK_MAIN();
