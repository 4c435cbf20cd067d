/*
 * Reads the monotonic clock through one shared instance; its epoch is arbitrary, so only
 * differences between readings mean anything.
 */
#include "platform/Clock.h"

#include <chrono>

namespace Platform {

int64_t SteadyClock::NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SteadyClock& SystemSteadyClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace Platform
