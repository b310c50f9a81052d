// The select list and the print job on large tables: building the list of
// matches (a scan of every record in physical order, the matching, the
// sort, the append entry) and laying out pages of print lines. The floor
// of the build is a plain scan of the same records with the key cut out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "platform/session.h"
#include "table/table_file.h"
#include "viewer/dbf_fixture.h"
#include "viewer/print_job.h"
#include "viewer/screen.h"
#include "viewer/select_list.h"

namespace {

// A table T.DBF of `count` records: NAME C20 (shuffled names, a third of
// them starting with "SM"), CITY C10.
void MakeTable(platform::MemoryFileSystem& files, int count) {
  std::vector<viewer::fixture::Record> records;
  records.reserve(static_cast<size_t>(count));
  uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string name = (seed >> 16) % 3 == 0 ? "SM" : "JO";
    name += std::to_string((seed >> 8) % 1000000);
    records.push_back({false, {name, "City"}});
  }
  files.Bytes("T.DBF") =
      viewer::fixture::BuildDbf({{"NAME", 'C', 20, 0}, {"CITY", 'C', 10, 0}}, records);
}

void BM_SelectBuild(benchmark::State& state) {
  platform::MemoryFileSystem files;
  MakeTable(files, static_cast<int>(state.range(0)));
  platform::FixedClock clock(0, {2024, 1, 1});
  table::RecordingSink sink;
  size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // ESC leaves the list as soon as it is shown.
    platform::Session session(std::make_unique<platform::HeadlessTerminal>(
        platform::ParseKeyScript("<Esc>"), nullptr, false));
    viewer::Screen screen(session);
    viewer::Window window;
    screen.DefineWindow(window, 10, 2, 70, 22, 14, 1, 7, 1, 7, true, "[ ITEMS ]", true);
    table::TableFile table(files, clock, sink);
    table.Init("T");
    table.Open();
    viewer::SelectList list(screen, table, window);
    state.ResumeTiming();
    list.Build("NAME", "sm", "NAME");
    entries = list.entries().size();
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelectScanFloor(benchmark::State& state) {
  platform::MemoryFileSystem files;
  MakeTable(files, static_cast<int>(state.range(0)));
  const std::vector<uint8_t>& bytes = files.Bytes("T.DBF");
  size_t header = bytes[8] | bytes[9] << 8, length = bytes[10] | bytes[11] << 8;
  for (auto _ : state) {
    size_t matches = 0;
    for (size_t at = header; at + length <= bytes.size(); at += length)
      matches += (bytes[at + 1] == 'S' && bytes[at + 2] == 'M');
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectScanFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

// The sort of the select list alone: `count` entries of 20-character texts
// (a third of MakeTable's names), against std::sort of the same texts as
// std::array<char, 20>.
std::vector<viewer::SelectEntry> MatchedEntries(int count) {
  std::vector<viewer::SelectEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    entries.push_back(
        {viewer::FitDisplay(table::CodePage(), "SM" + std::to_string((seed >> 8) % 1000000), 20),
         i + 1});
  }
  return entries;
}

void BM_SelectSort(benchmark::State& state) {
  const std::vector<viewer::SelectEntry> made = MatchedEntries(static_cast<int>(state.range(0)));
  std::vector<viewer::SelectEntry> entries;
  for (auto _ : state) {
    state.PauseTiming();
    entries = made;  // the previous list is freed here, outside the timing
    state.ResumeTiming();
    viewer::SortEntries(entries);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectSortFloor(benchmark::State& state) {
  const std::vector<viewer::SelectEntry> made = MatchedEntries(static_cast<int>(state.range(0)));
  std::vector<std::array<char, 20>> keys(made.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < made.size(); ++i) std::memcpy(keys[i].data(), made[i].text.data(), 20);
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SortSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000000)->Arg(3000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Repetitions(3);
}
BENCHMARK(BM_SelectSortFloor)->Apply(SortSizes);
BENCHMARK(BM_SelectSort)->Apply(SortSizes);

void BM_PrintPages(benchmark::State& state) {
  std::vector<std::string> texts = {"SMITH               ", "Boston    "};
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    viewer::PrintPager pager({{"NAME", 20}, {"CITY", 10}},
                             [&out](std::string_view piece) { out += piece; });
    pager.Heading();
    for (int64_t i = 0; i < state.range(0); ++i) pager.Record(texts);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PrintPages)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
