// A progress line for long batch work (export, import, pack, reindex,
// salvage): records done, the percentage, the rate and the time left, on
// one line of standard error that is rewritten a few times a second and
// cleared at the end.
//
// A meter that is not enabled (standard error is no terminal, or --quiet)
// writes nothing at all. Time comes from the `now` function given at
// construction (seconds on a clock that never goes back), so tests can
// drive it. Nothing here fails.
#ifndef TABLE_PROGRESS_METER_H_
#define TABLE_PROGRESS_METER_H_

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace table {

class ProgressMeter {
 public:
  // `err` must outlive the meter.
  ProgressMeter(std::ostream& err, bool enabled, std::function<double()> now);
  // Begins a piece of work of `total` records (0 when unknown) called `what`.
  void Start(std::string_view what, int64_t total);
  // `done` records are done; the line is redrawn when a quarter second has
  // passed since the last drawing. Cheap enough to call for every record.
  void Step(int64_t done);
  // Clears the line.
  void Finish();

  // The line drawn for `done` of `total` after `seconds` (for tests).
  static std::string Line(std::string_view what, int64_t done, int64_t total, double seconds);

 private:
  void Draw(int64_t done);

  std::ostream& err_;
  bool enabled_;
  std::function<double()> now_;
  std::string what_;
  int64_t total_ = 0;
  double started_ = 0;
  double drawn_ = 0;
  size_t drawn_width_ = 0;
  int64_t steps_ = 0;
};

}  // namespace table

#endif  // TABLE_PROGRESS_METER_H_
