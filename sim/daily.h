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

// The daily run's view: the same amount of world for every screen. A screen
// shows DAILY_VIEW_AREA square world units (what a 1280 x 800 window shows
// at the zoom of an ordinary run, 1.7), shaped like the screen while its
// width is between half and twice its height; a screen shaped beyond that
// gets the nearest bound and shows the view letterboxed. The screen reaches
// the view by its zoom alone, so a bigger screen sees bigger sprites and
// never more world, and the director's spawning and far recycling (which
// read the view) are the same on every screen of one shape.
inline constexpr double DAILY_VIEW_AREA = (1280 / 1.7) * (800 / 1.7);
inline constexpr double DAILY_MIN_ASPECT = 0.5, DAILY_MAX_ASPECT = 2;

// A view's size in world units.
struct WorldView {
  double w = 0, h = 0;
};

// The daily view for a screen of this size (any unit; only its shape counts).
// A screen with no shape yet (zero, negative or not a number) gets the shape
// of 1280 x 800. Screens of one shape get bit for bit the same view.
WorldView dailyView(double screenW, double screenH);

// Whether w by h world units is a daily view of some screen, allowing the
// rounding that dailyView leaves.
bool isDailyView(double w, double h);

// A daily run's score: kills + 2 per second survived (uncapped) + 2000 for a
// win, halves rounded up. The game banks it and the board ranks by it.
double dailyScore(double t, int kills, bool won);

}  // namespace orvalith
