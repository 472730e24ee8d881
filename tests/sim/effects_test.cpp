/*
 * Exercises the visual effects of a run: particle bursts, floating texts, screen shake and the
 * per-step ageing in updateFx. Bursts and damage texts draw from run.fx, a generator separate from
 * the spawn RNG, so tests copy it to predict draws and compare states afterwards. fillParticles
 * and fillTexts prefill the lists to push bursts and texts against their caps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "run_fixture.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using testing::RunHarness;

void fillParticles(orvalith::Run& run, std::size_t n) {
  // Each filler particle uses the fixed values burst gives its particles: max 0.8, gravity 380 and
  // drag 2.5.
  run.particles.assign(n, Particle{0, 0, 0, 0, 0.8, 0.8, "#fff", 4, 380, 2.5});
}

void fillTexts(orvalith::Run& run, int n) {
  // The fillers are marked important so none are refused, and their texts "0", "1", ... show which
  // one was evicted.
  for (int i = 0; i < n; ++i) text(run, 0, 0, std::to_string(i), "#fff", 14, true);
}

// ---- bursts ----------------------------------------------------------------

TEST(EffectsBurst, CapIsTestedOncePerBurstAndADroppedBurstDrawsNothing) {
  struct Case {
    std::size_t before;
    int count;
    std::size_t after;
  };
  // The cap is tested once against the count before the burst, so 600 accepts all 60 and reaches
  // 660, while 601 refuses even one.
  const Case cases[] = {
      {600, 60, 660},  // at the cap the whole burst still fits
      {601, 1, 601},   // above it the whole burst is dropped
      {0, 0, 0},       // an empty burst
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    RunHarness h;
    orvalith::Run& run = *h;
    fillParticles(run, c.before);
    SeededRandom expect = run.fx;
    burst(run, 1, 2, "#abc", c.count);
    EXPECT_EQ(run.particles.size(), c.after);
    for (std::size_t i = c.before; i < c.after; ++i) {
      // Each added particle accounts for four draws; a dropped burst accounts for none.
      for (int k = 0; k < 4; ++k) expect.next();
    }
    EXPECT_EQ(run.fx.state(), expect.state());
  }
}

TEST(EffectsBurst, EachParticleDrawsDirectionSpeedLifeSizeInThatOrder) {
  RunHarness h;
  orvalith::Run& run = *h;
  SeededRandom draws = run.fx;
  burst(run, 10, 20, "#ffe14d", 3, 200, 5);
  ASSERT_EQ(run.particles.size(), 3u);
  for (const Particle& p : run.particles) {
    const double a = draws.next() * FULL_TURN;
    // Speed is 200 x [0.3, 1.2), and vy below also gets a 40 upward bias; life lies in [0.5, 0.8)
    // while max stays 0.8.
    const double s = 200 * (0.3 + draws.next() * 0.9);
    const double life = 0.5 + draws.next() * 0.3;
    const double size = 5 * (0.6 + draws.next() * 0.8);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_DOUBLE_EQ(p.vx, std::cos(a) * s);
    EXPECT_DOUBLE_EQ(p.vy, std::sin(a) * s - 40);
    EXPECT_DOUBLE_EQ(p.life, life);
    EXPECT_DOUBLE_EQ(p.size, size);
    EXPECT_EQ(p.max, 0.8);
    EXPECT_EQ(p.grav, 380);
    EXPECT_EQ(p.drag, 2.5);
    EXPECT_STREQ(p.color, "#ffe14d");
  }
  EXPECT_EQ(run.fx.state(), draws.state());
}

// ---- floating texts ----------------------------------------------------------

TEST(EffectsText, UnimportantTextsGiveWayFirstAndTheListStopsAt41) {
  struct Case {
    int before;
    bool important;
    std::size_t after;
    bool added;
    const char* oldest;  // the first text left in the list
  };
  // Unimportant texts are refused once 25 are held; important texts always enter, evicting the
  // oldest once the list would exceed 41.
  const Case cases[] = {
      {24, false, 25, true, "0"},   // 24 held: still room for a damage number
      {25, false, 25, false, "0"},  // 25 held: dropped
      {25, true, 26, true, "0"},    // an important text always gets in
      {40, true, 41, true, "0"},
      {41, true, 41, true, "1"},    // the oldest makes room
      {41, false, 41, false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << (c.important ? " important" : ""));
    RunHarness h;
    orvalith::Run& run = *h;
    fillTexts(run, c.before);
    text(run, 0, 0, "new", "#fff", 14, c.important);
    ASSERT_EQ(run.texts.size(), c.after);
    EXPECT_EQ(run.texts.front().text(), c.oldest);
    EXPECT_EQ(run.texts.back().text() == "new", c.added);
  }
}

TEST(EffectsText, ImportantTextsLiveLongerAndBothRise) {
  RunHarness h;
  orvalith::Run& run = *h;
  text(run, 5, 100, "crit", "#ffe14d", 19, true);
  text(run, 5, 100, "7", "#fff", 14, false);
  EXPECT_EQ(run.texts[0].life, 0.8);
  EXPECT_EQ(run.texts[1].life, 0.5);
  EXPECT_EQ(run.texts[1].size, 14);
  EXPECT_STREQ(run.texts[1].color, "#fff");

  updateFx(run, 0.25);
  // Both rose 10 in 0.25 s, a rate of 40 per second.
  EXPECT_EQ(run.texts[0].y, 90);
  EXPECT_EQ(run.texts[1].y, 90);
  updateFx(run, 0.25);  // the unimportant one reaches 0 and goes
  ASSERT_EQ(run.texts.size(), 1u);
  EXPECT_EQ(run.texts[0].text(), "crit");
  // The important text had 0.8 - 0.5 = 0.3 left, so a step of 0.35 takes it below zero.
  updateFx(run, 0.35);
  EXPECT_TRUE(run.texts.empty());
}

TEST(EffectsText, AHitScaledByAnAbsurdForgeLevelStillShowsItsSize) {
  RunHarness h;
  // A forge damage factor of 1e299 turns the 10-point hit into 1e300, which the label shows in
  // exponent form instead of overflowing.
  h->stats.dmg = 1e299;
  const int g = spawn(*h, EnemyKind::Golem, 0, 0);
  // Forcing the fx draw into [0.5, 1) keeps this hit from being critical, so the label shows the
  // plain scaled damage.
  h->fx = SeededRandom(testing::seedWithDraw(0, 0.5, 1));  // no critical hit
  damage(*h, g, 10);
  ASSERT_EQ(h->texts.size(), 1u);
  EXPECT_EQ(h->texts[0].text(), "1e+300");
}

// ---- screen shake ------------------------------------------------------------

TEST(EffectsShake, CappedAt14AndDecaysAt30PerSecond) {
  RunHarness h;
  orvalith::Run& run = *h;
  addShake(run, 10);
  addShake(run, 8);
  // 10 + 8 is capped at 14.
  EXPECT_EQ(run.shake, 14);
  updateFx(run, 0.2);
  // Decay is 30 per second: 14 - 30 x 0.2 = 8, then 8 - 7.5 = 0.5, and the last step stops at 0
  // instead of going negative.
  EXPECT_DOUBLE_EQ(run.shake, 8);
  updateFx(run, 0.25);
  EXPECT_DOUBLE_EQ(run.shake, 0.5);
  updateFx(run, 0.25);
  EXPECT_EQ(run.shake, 0);
}

TEST(EffectsShake, SwitchedOffAddsNothingButExistingShakeStillDecays) {
  RunHarness h;
  orvalith::Run& run = *h;
  addShake(run, 10);
  h.settings.shake = false;
  addShake(run, 4);
  EXPECT_EQ(run.shake, 10);
  updateFx(run, 0.125);
  // The switch blocks only new shake; the existing 10 still decays by 30 x 0.125 = 3.75.
  EXPECT_DOUBLE_EQ(run.shake, 6.25);
}

// ---- ageing --------------------------------------------------------------------

TEST(EffectsStep, ExpiredParticlesGoBeforeMovingAndSurvivorsMoveInOrder) {
  RunHarness h;
  orvalith::Run& run = *h;
  const double dt = 0.05;
  // A particle whose life reaches exactly 0, like "b" with 0.05 against dt 0.05, is removed, and
  // the survivors keep their order.
  run.particles = {
      {0, 0, 10, 10, 0.3, 0.8, "a", 4, 380, 2.5},
      {0, 0, 10, 10, 0.05, 0.8, "b", 4, 380, 2.5},  // runs out this step
      {1, 2, -20, -40, 0.6, 0.8, "c", 4, 380, 2.5},
      {0, 0, 0, 0, 0.01, 0.8, "d", 4, 380, 2.5},
  };
  updateFx(run, dt);
  ASSERT_EQ(run.particles.size(), 2u);
  EXPECT_STREQ(run.particles[0].color, "a");
  EXPECT_STREQ(run.particles[1].color, "c");

  // Gravity first, then damping of both components, then the move.
  const Particle& c = run.particles[1];
  const double damp = std::exp(-dt * 2.5);
  const double vy = (-40 + 380 * dt) * damp;
  const double vx = -20 * damp;
  EXPECT_DOUBLE_EQ(c.life, 0.55);
  EXPECT_DOUBLE_EQ(c.vx, vx);
  EXPECT_DOUBLE_EQ(c.vy, vy);
  EXPECT_DOUBLE_EQ(c.x, 1 + vx * dt);
  EXPECT_DOUBLE_EQ(c.y, 2 + vy * dt);
}

TEST(EffectsStep, RingsAndBoltsExpireInPlaceKeepingOrder) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.rings = {{0, 0, 120, 0.5, 0.5, "a", 8}, {0, 0, 50, 0.1, 0.35, "b", 6}, {0, 0, 260, 0.6, 0.6, "c", 10}};
  // bolt takes start and end points; the end here is (0, 100).
  bolt(run, 0, 0, 0, 100);
  bolt(run, 0, 0, 0, 50);
  run.bolts[0].life = 0.3;
  updateFx(run, 0.1);
  // Ring "b" reaches exactly 0 life and is dropped; the others keep their order and their max.
  ASSERT_EQ(run.rings.size(), 2u);
  EXPECT_STREQ(run.rings[0].color, "a");
  EXPECT_STREQ(run.rings[1].color, "c");
  EXPECT_DOUBLE_EQ(run.rings[0].life, 0.4);
  EXPECT_EQ(run.rings[0].max, 0.5);
  ASSERT_EQ(run.bolts.size(), 2u);
  updateFx(run, 0.1);
  // The bolt left at its default life is gone after 0.2 s, while the one set to 0.3 survives.
  ASSERT_EQ(run.bolts.size(), 1u);
  EXPECT_EQ(run.bolts[0].pts[7].y, 100);
}

}  // namespace
}  // namespace orvalith
