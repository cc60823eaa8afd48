/*
 * Answers time queries from the host: time of day and date in local time, and elapsed time from a
 * steady clock that resetting the host's time does not move.
 */
#include "machine/Clock.h"

#include <chrono>
#include <ctime>

namespace vx::machine {

double SystemClock::secondsSinceMidnight() {
  using namespace std::chrono;
  // One reading supplies both the whole seconds and the fraction; two could straddle a second.
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double fraction = double(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

CalendarDate SystemClock::date() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double SystemClock::monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vx::machine
