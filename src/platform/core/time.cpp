/*
 * Measures the real seconds between ticks on the monotonic clock, subtracting whole nanoseconds
 * before converting, so precision does not fade in long runs.
 */
#include "platform/core/time.hpp"

#include <chrono>

namespace lb {

static int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SteadyClock::SteadyClock() : _last(nowNanoseconds()) {}

double SteadyClock::tick() {
  int64_t now = nowNanoseconds();
  double seconds = static_cast<double>(now - _last) * 1e-9;
  _last = now;
  return seconds;
}

}  // namespace lb
