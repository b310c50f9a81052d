/*
 * Reads the machine's local time afresh on each call and offers it through one shared Clock.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  int SecondsSinceMidnight() override {
    std::tm now = Now();
    return now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
  }
  Date Today() override {
    std::tm now = Now();
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    return Date{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
  }

 private:
  static std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
  }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace platform
