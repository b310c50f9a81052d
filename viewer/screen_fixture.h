// Test helper: a Screen on the headless back end, driven by a key script,
// that keeps a copy of the screen as it stood at every key read.
#ifndef VIEWER_SCREEN_FIXTURE_H_
#define VIEWER_SCREEN_FIXTURE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "platform/session.h"
#include "viewer/screen.h"

namespace viewer {

// The headless terminal, plus a snapshot of the grid at each key request
// and a switch for the monochrome display.
class SnapshotTerminal : public platform::HeadlessTerminal {
 public:
  SnapshotTerminal(std::string_view keys, bool monochrome)
      : HeadlessTerminal(platform::ParseKeyScript(keys), nullptr, false), monochrome_(monochrome) {}
  void Present(const platform::Grid& grid) override {
    presented_ = grid;
    HeadlessTerminal::Present(grid);
  }
  platform::KeyOrEnd ReadKey() override {
    snapshots_.push_back(presented_);
    return HeadlessTerminal::ReadKey();
  }
  bool Monochrome() const override { return monochrome_; }

  const std::vector<platform::Grid>& snapshots() const { return snapshots_; }

 private:
  bool monochrome_;
  platform::Grid presented_;
  std::vector<platform::Grid> snapshots_;
};

class ScriptedScreen {
 public:
  explicit ScriptedScreen(std::string_view keys, bool monochrome = false)
      : terminal_(new SnapshotTerminal(keys, monochrome)),
        session_(std::unique_ptr<platform::Terminal>(terminal_)),
        screen_(session_) {}

  Screen& screen() { return screen_; }
  platform::Grid& grid() { return session_.grid(); }
  SnapshotTerminal& terminal() { return *terminal_; }
  int beeps() const { return terminal_->beeps(); }
  int bells() const { return terminal_->bells(); }
  // True when every scripted key was read.
  bool AllKeysRead() { return !terminal_->KeyWaiting(); }

  // Row `row` (1-based) of `grid` as UTF-8, columns `from` to `to` (1-based).
  static std::string Row(const platform::Grid& grid, int row, int from = 1,
                         int to = platform::kColumns) {
    std::string text;
    for (int x = from; x <= to; ++x)
      if (char32_t shown = grid.ShownAt(x - 1, row - 1); shown != 0)
        platform::AppendUtf8(text, shown);
    return text;
  }
  std::string Row(int row, int from = 1, int to = platform::kColumns) {
    return Row(grid(), row, from, to);
  }
  // The screen when the n-th key (0-based) was asked for.
  const platform::Grid& Shot(size_t n) { return terminal_->snapshots().at(n); }
  uint8_t Attr(int column, int row) { return grid().At(column - 1, row - 1).attr; }

 private:
  SnapshotTerminal* terminal_;  // owned by session_
  platform::Session session_;
  Screen screen_;
};

}  // namespace viewer

#endif  // VIEWER_SCREEN_FIXTURE_H_
