// The wall clock the daily run reads its date from. The simulation only
// declares it: the real clock is the platform's (platform/system_utc_clock.h),
// and tests and the simulator supply fixed ones.
//
// Who calls: dailyKey, whenever the menus, the app controller or the run's
// rewards need today's key.
#pragma once

#include <cstdint>

namespace orvalith {

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  // Milliseconds since 1970-01-01T00:00:00Z. Read at every dailyKey call.
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace orvalith
