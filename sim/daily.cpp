/*
 * Turns UTC instants into date keys and checks key text, then derives the daily seed and hero from
 * two different hashes of that text. The daily view depends only on the screen's clamped aspect
 * and is checked with a relative tolerance.
 */
#include "sim/daily.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/seeded_random.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Day 0 becomes 0000-03-01, so the leap day ends each year; an era is 400 years of 146097 days,
  // floored for negative counts.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March, so 10 and 11 are January and February, which fall in the next year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string dateKeyAt(std::int64_t unixMs) {
  constexpr std::int64_t msPerDay = 86400000;
  std::int64_t days = unixMs / msPerDay;
  // Floors the division: unixMs -1 gives days -1, which is 1969-12-31.
  if (unixMs % msPerDay < 0) --days;
  std::int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civilFromDays(days, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return buf;
}

std::string dailyKey(const UtcClock& clock) { return dateKeyAt(clock.nowMs()); }

bool isDateKey(std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return false;
  int v[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8};
  const int lens[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (int k = 0; k < lens[f]; ++k) {
      const char c = key[starts[f] + k];
      if (c < '0' || c > '9') return false;
      v[f] = v[f] * 10 + (c - '0');
    }
  }
  static constexpr int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (v[1] < 1 || v[1] > 12 || v[2] < 1) return false;
  // "2024-02-29" passes, "2023-02-29" fails.
  const int limit = monthDays[v[1] - 1] + (v[1] == 2 && isLeap(v[0]) ? 1 : 0);
  return v[2] <= limit;
}

std::uint32_t dailySeed(std::string_view key) {
  // The prefix keeps the seed apart from dailyHero, which hashes the bare key.
  std::string text = "orvalith-daily-";
  text += key;
  return fnv1a32(text);
}

const HeroRow& dailyHero(std::string_view key) { return HEROES[fnv1a32(key) % HERO_COUNT]; }

WorldView dailyView(double screenW, double screenH) {
  double aspect = screenW / screenH;
  // A zero or NaN shape gives NaN, infinity or a non-positive ratio; all fall back to 1.6.
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1280.0 / 800.0;
  aspect = std::clamp(aspect, DAILY_MIN_ASPECT, DAILY_MAX_ASPECT);
  // sqrt and division round the same in every build, so one shape gives one
  // view everywhere.
  return {std::sqrt(DAILY_VIEW_AREA * aspect), std::sqrt(DAILY_VIEW_AREA / aspect)};
}

bool isDailyView(double w, double h) {
  // Far wider than the rounding of two square roots, far narrower than any
  // difference a player could use.
  constexpr double SLACK = 1e-9;
  if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
  const double aspect = w / h;
  // Area within a relative 1e-9, aspect within the bounds widened by the same factor.
  return std::fabs(w * h - DAILY_VIEW_AREA) <= DAILY_VIEW_AREA * SLACK &&
         aspect >= DAILY_MIN_ASPECT * (1 - SLACK) && aspect <= DAILY_MAX_ASPECT * (1 + SLACK);
}

// 10 kills over 90.25 s without a win gives 190.5, rounded to 191.
double dailyScore(double t, int kills, bool won) { return roundHalfUp(kills + 2 * t + (won ? 2000 : 0)); }

}  // namespace orvalith
