/*
 * Pins SeededRandom, the string hash and the daily-run helpers to fixed values, so any change in
 * their output fails here. The generator tests fix sequences for several seeds, the inclusive
 * integer range and the state after a wrap. The daily tests derive a seed and a hero from a key,
 * build keys from a clock or a time in milliseconds around UTC midnight, validate key strings, and
 * check that dailyView gives one area with the screen's shape, within bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "sim/daily.h"
#include "sim/seeded_random.h"

namespace orvalith {
namespace {

// Scales a draw in [0, 1) by 2^32 and truncates it, giving the integers the sequences below are
// written in.
std::uint32_t raw(SeededRandom& r) { return static_cast<std::uint32_t>(r.next() * 4294967296.0); }

TEST(SeededRandom, SeedZeroAndOneShareTheKnownSequence) {
  // Seeds 0 and 1 must give the same sequence.
  for (std::uint32_t seed : {0u, 1u}) {
    SeededRandom r(seed);
    for (std::uint32_t want : {2693262067u, 11749833u, 2265367787u, 4213581821u, 4159151403u}) {
      EXPECT_EQ(raw(r), want) << "seed " << seed;
    }
  }
  SeededRandom r(1);
  EXPECT_DOUBLE_EQ(r.next(), 0.6270739405881613);
  EXPECT_DOUBLE_EQ(r.next(), 0.002735721180215478);
  EXPECT_DOUBLE_EQ(r.next(), 0.5274470399599522);
}

TEST(SeededRandom, EffectsSeedAndWrappingState) {
  SeededRandom fx(12345);
  EXPECT_DOUBLE_EQ(fx.next(), 0.9797282677609473);
  EXPECT_DOUBLE_EQ(fx.next(), 0.3067522644996643);
  EXPECT_DOUBLE_EQ(fx.next(), 0.484205421525985);

  // The largest seed still yields a draw, and state() then reports the advanced 32-bit state.
  SeededRandom wrap(4294967295u);
  EXPECT_DOUBLE_EQ(wrap.next(), 0.8964226141106337);
  EXPECT_EQ(wrap.state(), 1831565812u);
}

TEST(SeededRandom, IntegerRangeIsInclusive) {
  SeededRandom r(1);
  // The three draws of seed 1 above, 0.627, 0.0027 and 0.527, come out as 4, 1 and 4, which
  // matches floor(draw * 6) + 1 and reaches both ends of the range.
  EXPECT_EQ(r.nextInt(1, 6), 4);
  EXPECT_EQ(r.nextInt(1, 6), 1);
  EXPECT_EQ(r.nextInt(1, 6), 4);
}

TEST(Fnv1a32, KnownValues) {
  EXPECT_EQ(fnv1a32(""), 2166136261u);
  EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
  EXPECT_EQ(fnv1a32("abc"), 0x1A47E90Bu);
}

TEST(Daily, SeedAndHeroFromKey) {
  struct Case {
    const char* key;
    std::uint32_t hash;
    const char* hero;
  };
  for (const Case& c : {Case{"2025-01-01", 2389166374u, "orin"}, Case{"2026-03-15", 2731892296u, "kael"},
                        Case{"2026-01-01", 2049302883u, "brann"}}) {
    // The hash is checked alongside the hero, so a change in either stage shows up on its own.
    EXPECT_EQ(fnv1a32(c.key), c.hash) << c.key;
    EXPECT_STREQ(dailyHero(c.key).id, c.hero) << c.key;
  }
  EXPECT_EQ(dailySeed("2025-01-01"), 2922275778u);
}

// Lets dailyKey run against a fixed time in milliseconds instead of the real clock.
class FixedClock final : public UtcClock {
 public:
  explicit FixedClock(std::int64_t ms) : ms_(ms) {}
  std::int64_t nowMs() const override { return ms_; }

 private:
  std::int64_t ms_;
};

TEST(Daily, KeyChangesAtUtcMidnight) {
  const std::int64_t midnight2025 = 1735689600000;  // 2025-01-01T00:00:00Z
  // One millisecond before midnight still belongs to the previous day.
  EXPECT_EQ(dailyKey(FixedClock(midnight2025 - 1)), "2024-12-31");
  EXPECT_EQ(dailyKey(FixedClock(midnight2025)), "2025-01-01");
  EXPECT_EQ(dateKeyAt(0), "1970-01-01");
  // A negative time falls on the day before the epoch, so the conversion rounds down rather than
  // toward zero.
  EXPECT_EQ(dateKeyAt(-1), "1969-12-31");
  EXPECT_EQ(dateKeyAt(951782400000), "2000-02-29");
}

TEST(Daily, DateKeyValidation) {
  for (const char* good : {"2025-01-01", "2024-02-29", "2000-02-29", "1999-12-31"}) EXPECT_TRUE(isDateKey(good)) << good;
  // Rejected: wrong field widths, month 0 or 13, days past the month's end, February 29 in
  // non-leap years (including a century year not divisible by 400), other separators and
  // non-digits.
  for (const char* bad : {"", "2025-1-01", "2025-13-01", "2025-00-10", "2023-02-29", "1900-02-29", "2025-04-31",
                          "2025/01/01", "2025-01-0a", "20250-1-01"}) {
    EXPECT_FALSE(isDateKey(bad)) << bad;
  }
}

TEST(Daily, ViewIsOneAreaShapedLikeTheScreenWithinItsBounds) {
  struct Case {
    const char* screen;
    double w, h;
    double aspect;  // of the view
  };
  const Case cases[] = {
      {"1280 x 800, the size it is made from", 1280, 800, 1.6},
      {"1280 x 720", 1280, 720, 16.0 / 9},
      {"3840 x 2160", 3840, 2160, 16.0 / 9},
      {"7680 x 4320", 7680, 4320, 16.0 / 9},
      {"a square", 700, 700, 1},
      {"32:9, bounded at 2:1", 5120, 1440, 2},
      {"a tablet held upright", 768, 1024, 0.75},
      {"a phone held upright (9:19.5), bounded at 1:2", 390, 845, 0.5},
      {"no size yet", 0, 0, 1.6},
      {"not a number", NAN, 600, 1.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const WorldView v = dailyView(c.w, c.h);
    EXPECT_NEAR(v.w * v.h, DAILY_VIEW_AREA, DAILY_VIEW_AREA * 1e-15);
    // The aspect follows the screen but is clamped to [0.5, 2]. A zero or NaN size falls back to
    // 1.6.
    EXPECT_NEAR(v.w / v.h, c.aspect, 1e-12);
    EXPECT_TRUE(isDailyView(v.w, v.h));
  }
  // The 1280 x 800 screen is scaled by 1/1.7 on each side.
  EXPECT_NEAR(dailyView(1280, 800).w, 1280 / 1.7, 1e-9);
  EXPECT_NEAR(dailyView(1280, 800).h, 800 / 1.7, 1e-9);
  // Screens of one shape see bit for bit one view: the simulation reads it.
  const WorldView small = dailyView(1280, 720), big = dailyView(3840, 2160);
  // Exact equality: both sizes must produce bit-identical views.
  EXPECT_EQ(small.w, big.w);
  EXPECT_EQ(small.h, big.h);

  const WorldView v = dailyView(1280, 720);
  for (const auto& [w, h] : {std::pair{v.w * 1.000001, v.h}, std::pair{v.w, v.h * 0.999999},
                             std::pair{std::sqrt(DAILY_VIEW_AREA * 2.01), std::sqrt(DAILY_VIEW_AREA / 2.01)},
                             std::pair{1280.0, 720.0}, std::pair{0.0, 0.0}, std::pair{-v.w, -v.h},
                             std::pair{double(INFINITY), 0.0}, std::pair{double(NAN), v.h}}) {
    // Rejected: a side off by a millionth, a shape beyond 2:1, a plain screen size, zero,
    // negatives, infinity and NaN.
    EXPECT_FALSE(isDailyView(w, h)) << w << " x " << h;
  }
}

}  // namespace
}  // namespace orvalith
