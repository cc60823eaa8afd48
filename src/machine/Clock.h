#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace vx::machine {

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

// The real-time clock of the emulated PC. The time of day and the date can be fixed for tests;
// the monotonic time drives the vertical retrace and frame pacing.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual double secondsSinceMidnight() = 0;
  virtual CalendarDate date() = 0;
  virtual double monotonicSeconds() = 0;
  // Whether the monotonic time is the host's and passes by itself: a wait on it can then be
  // spent away from the processor. A clock that moves only as it is read is polled.
  virtual bool passesByItself() const { return false; }
};

// The host's local time.
class SystemClock final : public ClockSource {
 public:
  double secondsSinceMidnight() override;
  CalendarDate date() override;
  double monotonicSeconds() override;
  bool passesByItself() const override { return true; }
};

// A clock that stands still at a given time of day. Its monotonic time advances by a small
// step every time it is read, so that anything polling it (the retrace bit) still sees time pass.
class FixedClock final : public ClockSource {
 public:
  FixedClock(double secondsSinceMidnight, CalendarDate date, double stepPerRead = 0.0005)
      : seconds_(secondsSinceMidnight), date_(date), step_(stepPerRead) {}
  double secondsSinceMidnight() override { return seconds_; }
  CalendarDate date() override { return date_; }
  double monotonicSeconds() override { return monotonic_ += step_; }
  void set(double seconds) { seconds_ = seconds; }

 private:
  double seconds_;
  CalendarDate date_;
  double step_;
  double monotonic_ = 0;
};

class Clock {
 public:
  Clock() : source_(std::make_unique<SystemClock>()) {}
  void setSource(std::unique_ptr<ClockSource> s) { source_ = std::move(s); }
  double secondsSinceMidnight() { return source_->secondsSinceMidnight(); }
  CalendarDate date() { return source_->date(); }
  double monotonicSeconds() { return source_->monotonicSeconds(); }
  bool passesByItself() const { return source_->passesByItself(); }
  // The BIOS tick count: 18.2 ticks a second since midnight.
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
  uint32_t biosTicks() { return uint32_t(secondsSinceMidnight() * kTicksPerSecond); }

  // The watch over what has been read of the time: a reading notes the moment (seconds since
  // midnight) at which what it read would read differently; the earliest is kept until the
  // watch is cleared. Nothing noted: infinity.
  void watchUntil(double secondsSinceMidnight) { watched_ = std::min(watched_, secondsSinceMidnight); }
  double watchedChange() const { return watched_; }
  void clearWatch() { watched_ = std::numeric_limits<double>::infinity(); }

 private:
  std::unique_ptr<ClockSource> source_;
  double watched_ = std::numeric_limits<double>::infinity();
};

}  // namespace vx::machine
