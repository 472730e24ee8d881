// The machine's real UTC clock, for the front ends that run on a real
// platform (the page and its benchmark). Tests and the simulator use fixed
// clocks instead.
#pragma once

#include <cstdint>

#include "sim/utc_clock.h"

namespace orvalith {

class SystemUtcClock final : public UtcClock {
 public:
  std::int64_t nowMs() const override;
};

}  // namespace orvalith
