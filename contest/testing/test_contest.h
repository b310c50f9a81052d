// Test support: a whole Contest on a headless session, with the shipped
// station list loaded, a fixed seed and files in memory.
#ifndef CONTEST_TESTING_TEST_CONTEST_H_
#define CONTEST_TESTING_TEST_CONTEST_H_

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "contest/files/configuration.h"
#include "contest/model/contest_state.h"
#include "contest/model/random.h"
#include "platform/basic_console.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/file.h"
#include "platform/headless_terminal.h"
#include "platform/session.h"

namespace bravik {

// A random source that plays given numbers, then `fallback` for ever.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values, double fallback = 0.99)
      : values_(std::move(values)), fallback_(fallback) {}
  double uniform() override { return next_ < values_.size() ? values_[next_++] : fallback_; }
  size_t used() const { return next_; }

 private:
  std::vector<double> values_;
  size_t next_ = 0;
  double fallback_;
};

// The text of the shipped "DADU.SS".
inline std::string shippedConfiguration() {
  const char* root = std::getenv("RADIO_SOURCE_DIR");
  std::string path = std::string(root != nullptr ? root : "..") + "/contest/data/DADU.SS";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TestContest {
 public:
  // `random` may be null: then a SeededRandom(seed) is used.
  explicit TestContest(std::string_view keys = "", uint64_t seed = 1,
                       RandomSource* random = nullptr)
      : seeded_(seed), clock_(0, platform::Date{}) {
    auto terminal = std::make_unique<platform::HeadlessTerminal>(platform::ParseKeyScript(keys),
                                                                 nullptr, false);
    terminal_ = terminal.get();
    session_ = std::make_unique<platform::Session>(std::move(terminal));
    console_ = std::make_unique<platform::BasicConsole>(*session_);
    contest_ =
        std::make_unique<Contest>(*console_, random != nullptr ? *random : seeded_, clock_, files_);
  }

  // Loads the shipped station list; false when it is missing or bad.
  bool loadShipped() {
    std::string text = shippedConfiguration();
    return !text.empty() && parseConfiguration(text, *contest_).ok();
  }

  // Loads the shipped station list and sets K3XY, check 68, on 20 metres:
  // the station most tests play.
  bool startOnTwentyMetres() {
    if (!loadShipped()) return false;
    ContestState& s = state();
    s.myCall = "K3XY";
    s.myCheck = " 68";
    s.currentBand = 300;
    s.bandName = "20";
    return true;
  }

  Contest& contest() { return *contest_; }
  ContestState& state() { return contest_->state; }
  platform::MemoryFileSystem& files() { return files_; }
  platform::HeadlessTerminal& terminal() { return *terminal_; }
  const platform::Grid& grid() const { return session_->grid(); }

  // Row `row` (1-based) as UTF-8 text, all 80 columns.
  std::string row(int row) const {
    std::string text;
    for (int x = 0; x < platform::kColumns; ++x)
      platform::AppendUtf8(text, grid().At(x, row - 1).ch);
    return text;
  }
  // Row `row` from `column`, `length` characters (plain ASCII screens).
  std::string text(int row, int column, int length) const {
    std::string text;
    for (int x = column - 1; x < column - 1 + length; ++x)
      text.push_back(
          static_cast<char>(platform::UnicodeToCp437(grid().At(x, row - 1).ch).value_or('?')));
    return text;
  }
  uint8_t attrAt(int row, int column) const { return grid().At(column - 1, row - 1).attr; }

 private:
  SeededRandom seeded_;
  platform::FixedClock clock_;
  platform::MemoryFileSystem files_;
  platform::HeadlessTerminal* terminal_ = nullptr;
  std::unique_ptr<platform::Session> session_;
  std::unique_ptr<platform::BasicConsole> console_;
  std::unique_ptr<Contest> contest_;
};

}  // namespace bravik

#endif  // CONTEST_TESTING_TEST_CONTEST_H_
