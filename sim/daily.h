// The daily run: everyone gets the same seed and hero for the current UTC day.
// Both derive from the date text, read from a clock the caller supplies so the
// day can be fixed in tests and in the simulator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/content.h"
#include "sim/utc_clock.h"

namespace orvalith {

// "YYYY-MM-DD" of the UTC date containing the instant; no time zone enters.
std::string dateKeyAt(std::int64_t unixMs);
// Today's key, read from the clock at each call (nothing caches it).
std::string dailyKey(const UtcClock& clock);

// Whether text is a well-formed key naming a real calendar date.
bool isDateKey(std::string_view key);

std::uint32_t dailySeed(std::string_view key);
const HeroRow& dailyHero(std::string_view key);

// A daily run's score: kills + 2 per second survived (uncapped) + 2000 for a
// win, halves rounded up. The game banks it and the board ranks by it.
double dailyScore(double t, int kills, bool won);

}  // namespace orvalith
