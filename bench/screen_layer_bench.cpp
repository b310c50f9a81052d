// The viewer's screen layer on its heavier paths: a full-screen window
// opened and closed (save, frame, clear, restore), paging through a long
// pick list, the file picker on a directory of many files, and the painter
// that turns the cell grid into terminal output.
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
#include "platform/test_files.h"
#include "platform/text_writer.h"
#include "platform/tty_painter.h"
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
  const std::string dir = platform::testing::MakeTempDirectory("fpbench");
  if (dir.empty()) {
    state.SkipWithError("no temp dir");
    return;
  }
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

// xterm's capabilities, as the painter gets them from terminfo.
platform::TermCaps XtermCaps() {
  platform::TermCaps caps;
  caps.clear = "\x1b[H\x1b[2J";
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.sgr0 = "\x1b(B\x1b[m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.rev = "\x1b[7m";
  caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?12l\x1b[?25h";
  caps.wraps_at_margin = true;
  caps.deferred_wrap = true;
  return caps;
}

// A busy screen: a double frame, rows of text in changing colours and
// shaded blocks, as the programs' screens are.
platform::Grid BusyGrid() {
  platform::Grid grid;
  platform::TextWriter writer(grid);
  for (int row = 1; row <= platform::kRows; ++row) {
    writer.GotoXY(1, row);
    writer.SetAttr(platform::MakeAttr(row % 16, row % 8));
    std::string line =
        "\xBA Record " + std::to_string(row) + " \xB3 Caf\x82 M\x81ller \xB0\xB1\xB2 ";
    while (line.size() < platform::kColumns) line += "\xCD=";
    line.resize(platform::kColumns);
    writer.WriteRaw(line);
  }
  return grid;
}

// Every cell of the screen sent again (a start, or a redraw after a resize).
void BM_PaintFullScreen(benchmark::State& state) {
  const platform::Grid grid = BusyGrid();
  platform::TtyPainter painter(XtermCaps(), platform::kColumns, platform::kRows);
  std::string out;
  for (auto _ : state) {
    out.clear();
    painter.Invalidate();
    painter.Paint(grid, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_PaintFullScreen);

// A keystroke's worth of change: one field of 20 cells retyped, the rest
// compared and skipped.
void BM_PaintFewCells(benchmark::State& state) {
  platform::Grid grid = BusyGrid();
  platform::TtyPainter painter(XtermCaps(), platform::kColumns, platform::kRows);
  std::string out;
  painter.Paint(grid, &out);
  platform::TextWriter writer(grid);
  int round = 0;
  for (auto _ : state) {
    writer.GotoXY(30, 12);
    writer.WriteRaw(++round % 2 ? "M\x81ller & S\x94hne GmbH" : "Caf\x82 de la Gare    ");
    out.clear();
    painter.Paint(grid, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PaintFewCells);

// The floor of both: copying a full screen's output bytes into a string.
void BM_PaintFloor(benchmark::State& state) {
  platform::TtyPainter painter(XtermCaps(), platform::kColumns, platform::kRows);
  std::string screen;
  painter.Paint(BusyGrid(), &screen);
  std::string out;
  for (auto _ : state) {
    out.clear();
    out.append(screen);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PaintFloor);

}  // namespace

BENCHMARK_MAIN();
