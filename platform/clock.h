// The time of day and the date, behind an interface so tests can fix them.
#ifndef PLATFORM_CLOCK_H_
#define PLATFORM_CLOCK_H_

namespace platform {

struct Date {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, 0 to 86399.
  virtual int SecondsSinceMidnight() = 0;
  // Today's local date.
  virtual Date Today() = 0;
};

// The machine's clock.
Clock& SystemClock();

// A clock that always tells the same time.
class FixedClock : public Clock {
 public:
  FixedClock(int seconds, Date date) : seconds_(seconds), date_(date) {}
  int SecondsSinceMidnight() override { return seconds_; }
  Date Today() override { return date_; }

 private:
  int seconds_;
  Date date_;
};

}  // namespace platform

#endif  // PLATFORM_CLOCK_H_
