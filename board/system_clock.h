// The machine's UTC clock, which the server reads for the day, the tickets
// and the submissions; tests hand the server a clock they move by hand.
#pragma once

#include <chrono>
#include <cstdint>

#include "sim/utc_clock.h"

namespace orvalith::board {

class SystemClock final : public UtcClock {
 public:
  std::int64_t nowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

}  // namespace orvalith::board
