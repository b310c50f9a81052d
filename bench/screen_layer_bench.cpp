// The viewer's screen layer on its heavier paths: a full-screen window
// opened and closed (save, frame, clear, restore), paging through a long
// pick list, and the file picker on a directory of many files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "platform/session.h"
#include "viewer/file_picker.h"
#include "viewer/pick_list.h"
#include "viewer/screen.h"

namespace {

std::unique_ptr<platform::Session> ScriptedSession(const std::string& keys) {
  return std::make_unique<platform::Session>(
      std::make_unique<platform::HeadlessTerminal>(platform::ParseKeyScript(keys), nullptr, false));
}

void BM_OpenCloseFormWindow(benchmark::State& state) {
  auto session = ScriptedSession("");
  viewer::Screen screen(*session);
  viewer::Window form;
  screen.DefineWindow(form, 1, 1, 80, 24, 14, 1, 7, 1, 7, true, "[ FORM ]", true);
  for (auto _ : state) {
    screen.OpenWindow(form);
    screen.CloseWindow(form);
  }
  benchmark::DoNotOptimize(session->grid().At(0, 0));
}
BENCHMARK(BM_OpenCloseFormWindow);

// 100 pages down a list of 10000 items, then Enter.
void BM_PickListPaging(benchmark::State& state) {
  std::vector<std::string> items;
  for (int i = 0; i < 10000; ++i) items.push_back("entry " + std::to_string(i));
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += "<PgDn>";
  keys += "<Enter>";
  for (auto _ : state) {
    state.PauseTiming();
    auto session = ScriptedSession(keys);
    viewer::Screen screen(*session);
    viewer::Window list;
    screen.DefineWindow(list, 10, 2, 70, 22, 14, 1, 7, 1, 7, true, "[ ITEMS ]", true);
    screen.OpenWindow(list);
    state.ResumeTiming();
    benchmark::DoNotOptimize(viewer::PickList(screen, items, 20, 1));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PickListPaging);

// The picker on a directory of 5000 files (2500 of them matching).
void BM_FilePickerLargeDirectory(benchmark::State& state) {
  char pattern[] = "/tmp/fpbenchXXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temp dir");
    return;
  }
  const std::string dir = pattern;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = dir + "/T" + std::to_string(i) + (i % 2 ? ".dbf" : ".txt");
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) std::fclose(f);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto session = ScriptedSession("<Enter>");
    viewer::Screen screen(*session);
    viewer::Window picker;
    screen.DefineWindow(picker, 5, 5, 55, 20, 14, 1, 7, 0, 3, true, "[ FILE SELECT ]", true);
    screen.OpenWindow(picker);
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        viewer::FilePicker(screen, platform::PosixFiles(), dir + "/x", "*.DBF", true));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FilePickerLargeDirectory);

}  // namespace

BENCHMARK_MAIN();
