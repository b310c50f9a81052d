/*
 * Draws and clears a one-line progress display on a stream. Start sets the clock and counters,
 * Step decides when a redraw is due, Draw writes the text that Line builds, and Finish blanks it
 * out. Each drawing begins with a carriage return and no newline, so it overwrites the one before;
 * drawn_width_ remembers how much must be covered.
 */
#include "table/progress_meter.h"

#include <cstdio>

namespace table {
namespace {

constexpr double kRedrawSeconds = 0.25;
// The clock is looked at only every this many steps.
constexpr int64_t kStepsPerLook = 1024;

}  // namespace

ProgressMeter::ProgressMeter(std::ostream& err, bool enabled, std::function<double()> now)
    : err_(err), enabled_(enabled), now_(std::move(now)) {}

void ProgressMeter::Start(std::string_view what, int64_t total) {
  if (!enabled_) return;
  what_ = what;
  total_ = total;
  // Setting drawn_ as well holds back the first line until a redraw interval has passed, so short
  // work shows nothing.
  started_ = drawn_ = now_();
  steps_ = 0;
}

void ProgressMeter::Step(int64_t done) {
  if (!enabled_ || ++steps_ % kStepsPerLook != 0) return;
  if (now_() - drawn_ >= kRedrawSeconds) Draw(done);
}

void ProgressMeter::Finish() {
  if (!enabled_ || drawn_width_ == 0) return;
  err_ << '\r' << std::string(drawn_width_, ' ') << '\r' << std::flush;
  drawn_width_ = 0;
}

std::string ProgressMeter::Line(std::string_view what, int64_t done, int64_t total,
                                double seconds) {
  char buffer[160];
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  int n = 0;
  if (total > 0) {
    const int percent = static_cast<int>(done * 100 / total);
    n = std::snprintf(buffer, sizeof buffer, "%.*s: %lld of %lld records (%d%%), %.0f/s",
                      static_cast<int>(what.size()), what.data(), static_cast<long long>(done),
                      static_cast<long long>(total), percent, rate);
    if (rate > 0 && done < total) {
      // The added second rounds the estimate up, so unfinished work never shows 0:00: 750000
      // records left at 125000/s give 6 + 1, shown as 0:07.
      const long long left = static_cast<long long>(static_cast<double>(total - done) / rate + 1);
      n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ", %lld:%02lld left",
                         left / 60, left % 60);
    }
  } else {
    n = std::snprintf(buffer, sizeof buffer, "%.*s: %lld records, %.0f/s",
                      static_cast<int>(what.size()), what.data(), static_cast<long long>(done),
                      rate);
  }
  return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

void ProgressMeter::Draw(int64_t done) {
  const double now = now_();
  drawn_ = now;
  std::string line = Line(what_, done, total_, now - started_);
  size_t width = line.size();
  // A shorter line is padded with blanks, or the tail of a longer one would stay visible behind
  // it.
  if (width < drawn_width_) line.append(drawn_width_ - width, ' ');
  err_ << '\r' << line << std::flush;
  drawn_width_ = width > drawn_width_ ? width : drawn_width_;
}

}  // namespace table
