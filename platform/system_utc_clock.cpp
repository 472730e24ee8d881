/*
 * Reads the system clock as whole milliseconds since the Unix epoch, in UTC.
 */
#include "platform/system_utc_clock.h"

#include <chrono>

namespace orvalith {

std::int64_t SystemUtcClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace orvalith
