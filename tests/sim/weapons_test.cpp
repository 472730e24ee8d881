/*
 * Drives updateWeapons through a RunHarness to check each weapon's timing, per-level numbers,
 * aiming, hit rules and knockback. Most tests set a weapon's level and cooldown by hand, place
 * enemies with spawn, then call fire, which rebuilds the spatial grid before one weapon step. What
 * a weapon did is read back from the projectiles (knives, axes), rings, bolts and particles it
 * leaves, from per-enemy cooldown fields and from the harness's sound counts. Critical rolls and
 * random aims come from run.fx, which noCrit reseeds and some tests copy to predict the next draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "run_fixture.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using testing::drawsBetween;
using testing::RunHarness;

// Returns the new enemy's index into run.enemies; the tests use it as such.
int put(RunHarness& h, EnemyKind kind, double x, double y, SpawnOptions opt = {}) {
  return spawn(*h, kind, x, y, opt);
}

// Brann's axe held back for the whole test, so only `id` acts. Returns its state.
WeaponState& armBrann(RunHarness& h, WeaponId id, int lvl) {
  // A cooldown of 1e9 seconds is never reached within a test.
  h->weapons.find(WeaponId::Axe)->cd = 1e9;
  h->addWeapon(id);
  WeaponState& w = *h->weapons.find(id);
  // The level is set after addWeapon, so whatever level addWeapon gave is overwritten.
  w.lvl = lvl;
  return w;
}

// One weapon step against the enemies where they stand.
void fire(Run& run, double dt = 1.0 / 60) {
  // The grid is rebuilt first so that enemies placed or moved by the test are found by the
  // weapon's queries in this same step.
  rebuildGrid(run);
  updateWeapons(run, dt);
}

// The next hit will not be critical.
void noCrit(Run& run) { run.fx = SeededRandom(testing::seedWithDraw(0, 0.5, 1)); }

// Counts any lost health as a hit, which relies on spawned enemies starting at full health.
bool wasHit(const Run& run, int e) { return run.enemies[e].hp < run.enemies[e].maxHp; }

// Takes x first, unlike std::atan2.
double angleOf(double x, double y) { return std::atan2(y, x); }

// The difference of two angles, folded into [-pi, pi).
double angleDiff(double a, double b) { return std::remainder(a - b, FULL_TURN); }

TEST(Weapons, NewWeaponActsAfterPointThreeSecondsThenOnItsOwnPeriod) {
  RunHarness h("lyra");  // knives, level 1, cooldown 0.85
  const double dt = 1.0 / 16;
  int steps = 0;
  // Steps until the first throw sound; the ASSERT stops a weapon that never acts after 10 steps.
  while (h.sound.count(Sfx::Throw) == 0) {
    ASSERT_LT(steps, 10);
    updateWeapons(*h, dt);
    ++steps;
  }
  EXPECT_EQ(steps, 5);  // 0.3125 s: the first step end at or past 0.3
  EXPECT_EQ(h->weapons.find(WeaponId::Knives)->cd, 0.85);  // set, not added to the -0.0125 left over
}

TEST(Weapons, QuickHandsCooldownIsRoundedUpToWholeSteps) {
  RunHarness h("lyra");
  h->weapons.find(WeaponId::Knives)->lvl = 4;
  // Each of the five Haste trinkets scales the cooldown, here the level-4 knife cooldown of 0.62.
  for (int i = 0; i < 5; ++i) h->addPassive(TrinketId::Haste);
  // A zero cooldown makes the first throw come on the first step.
  h->weapons.find(WeaponId::Knives)->cd = 0;
  std::vector<int> throwsAt;
  for (int step = 0; step < 200; ++step) {
    const int before = h.sound.count(Sfx::Throw);
    updateWeapons(*h, 1.0 / 60);
    if (h.sound.count(Sfx::Throw) > before) throwsAt.push_back(step);
    // Clearing the knives every step keeps earlier throws from piling up; only the throw sound is
    // counted.
    h->knives.clear();
  }
  ASSERT_GE(throwsAt.size(), 3u);
  // 0.62 x 0.92^5 = 0.4087 s is 24.5 steps; the leftover is dropped, so every gap is 25.
  for (std::size_t i = 1; i < throwsAt.size(); ++i) EXPECT_EQ(throwsAt[i] - throwsAt[i - 1], 25) << i;
}

// What each level changes, read from what one action leaves behind. Where
// a single hit is measured, fx is steered so that it is not critical.
TEST(WeaponLevels, EachLevelActsWithItsOwnNumbers) {
  // Holds what one throw leaves: how many projectiles, the speed and damage of the first, its
  // pierce, and the cooldown the weapon is set to afterwards.
  struct Thrown {
    int lvl;
    std::size_t count;
    double speed, dmg, cd;
    int pierce;
  };
  // Knives by level: level 2 adds a knife, level 3 raises pierce to 2, level 4 adds a third knife
  // and cuts the cooldown to 0.62, and level 5 throws five at 12 × 1.3 = 15.6.
  for (const Thrown c : {Thrown{1, 1, 560, 12, 0.85, 1}, Thrown{2, 2, 560, 12, 0.85, 1},
                         Thrown{3, 2, 560, 12, 0.85, 2}, Thrown{4, 3, 560, 12, 0.62, 2},
                         Thrown{5, 5, 560, 15.6, 0.62, 2}}) {
    RunHarness h("lyra");
    WeaponState& w = *h->weapons.find(WeaponId::Knives);
    w.lvl = c.lvl;
    w.cd = 0;
    // Setting cd to 0 skips the 0.3 s warm-up of the first test. The 1e-9 s step leaves the
    // projectiles almost where they were launched, and the cooldown must then equal the table
    // value exactly.
    fire(*h, 1e-9);
    ASSERT_EQ(h->knives.size(), c.count) << "knives " << c.lvl;
    EXPECT_NEAR(std::hypot(h->knives[0].vx, h->knives[0].vy), c.speed, 1e-9) << "knives " << c.lvl;
    EXPECT_DOUBLE_EQ(h->knives[0].dmg, c.dmg) << "knives " << c.lvl;
    EXPECT_EQ(h->knives[0].pierce, c.pierce) << "knives " << c.lvl;
    EXPECT_EQ(w.cd, c.cd) << "knives " << c.lvl;
  }
  // Axes by level: level 2 does 20 × 1.3 = 26, level 3 throws two, level 4 flies at 540 and does
  // 26 × 1.3 = 33.8, and level 5 throws three at 33.8 × 1.3 = 43.94.
  for (const Thrown c : {Thrown{1, 1, 430, 20, 1.6, 0}, Thrown{2, 1, 430, 26, 1.6, 0}, Thrown{3, 2, 430, 26, 1.6, 0},
                         Thrown{4, 2, 540, 33.8, 1.6, 0}, Thrown{5, 3, 540, 43.94, 1.6, 0}}) {
    RunHarness h("brann");
    WeaponState& w = *h->weapons.find(WeaponId::Axe);
    w.lvl = c.lvl;
    w.cd = 0;
    fire(*h, 1e-9);
    ASSERT_EQ(h->axes.size(), c.count) << "axe " << c.lvl;
    EXPECT_NEAR(std::hypot(h->axes[0].vx, h->axes[0].vy), c.speed, 1e-3) << "axe " << c.lvl;
    EXPECT_DOUBLE_EQ(h->axes[0].dmg, c.dmg) << "axe " << c.lvl;
    EXPECT_EQ(w.cd, c.cd) << "axe " << c.lvl;
  }
  struct Area {
    int lvl;
    double radius, dmg, cd;
  };
  // Whirl by level: level 2 reaches 125, level 3 does 18 × 1.4 = 25.2, level 4 waits 1.9 s, and
  // level 5 reaches 175 and does 25.2 × 1.4 = 35.28.
  for (const Area c : {Area{1, 95, 18, 2.6}, Area{2, 125, 18, 2.6}, Area{3, 125, 25.2, 2.6}, Area{4, 125, 25.2, 1.9},
                       Area{5, 175, 35.28, 1.9}}) {
    RunHarness h("brann");
    WeaponState& w = armBrann(h, WeaponId::Whirl, c.lvl);
    w.cd = 0;
    // The golem's centre sits at the radius plus 26, its body radius, so its edge just touches the
    // reach. This shows that reach counts the target's body.
    const int g = put(h, EnemyKind::Golem, c.radius + 26, 0);
    // Without noCrit, a critical roll would double the damage lost.
    noCrit(*h);
    fire(*h);
    ASSERT_EQ(h->rings.size(), 1u);
    EXPECT_EQ(h->rings[0].r, c.radius) << "whirl " << c.lvl;
    EXPECT_NEAR(h->enemies[g].maxHp - h->enemies[g].hp, c.dmg, 1e-9) << "whirl " << c.lvl;
    EXPECT_EQ(w.cd, c.cd) << "whirl " << c.lvl;
  }
  // Halo by level: the radius goes 60, 78, 96, 112. The damage goes 5, then 7 from level 3, then
  // 10.5 at level 5. The per-enemy interval drops from 0.35 to 0.25 at level 4.
  for (const Area c : {Area{1, 60, 5, 0.35}, Area{2, 78, 5, 0.35}, Area{3, 78, 7, 0.35}, Area{4, 96, 7, 0.25},
                       Area{5, 112, 10.5, 0.25}}) {
    RunHarness h("brann");
    // No cooldown is set here: the halo burns on the very first step.
    WeaponState& w = armBrann(h, WeaponId::Halo, c.lvl);
    const int g = put(h, EnemyKind::Golem, c.radius + 26, 0);
    noCrit(*h);
    fire(*h);
    EXPECT_EQ(w.radius, c.radius) << "halo " << c.lvl;
    EXPECT_EQ(w.ang, 0) << "halo " << c.lvl;
    EXPECT_NEAR(h->enemies[g].maxHp - h->enemies[g].hp, c.dmg, 1e-9) << "halo " << c.lvl;
    // haloCd holds the absolute time of the enemy's next burn, that is, t plus the interval.
    EXPECT_NEAR(h->enemies[g].haloCd - h->t, c.cd, 1e-12) << "halo " << c.lvl;
  }
  struct Storm {
    int lvl, strikes;
    double dmg;
  };
  // Storm by level: 2, 3, 3 and 5 strikes, and from level 3 damage of 24 × 1.4 = 33.6. The
  // cooldown is 1.5 s at every level.
  for (const Storm c : {Storm{1, 2, 24}, Storm{2, 3, 24}, Storm{3, 3, 33.6}, Storm{4, 5, 33.6}}) {
    RunHarness h("orin");
    WeaponState& w = *h->weapons.find(WeaponId::Storm);
    w.lvl = c.lvl;
    w.cd = 0;
    // Seven candidates are more than the five strikes of level 4, so each strike can find its own
    // target.
    for (int i = 0; i < 7; ++i) put(h, EnemyKind::Golem, -300 + 100 * i, 300);  // 100 apart: no chains anyway
    fire(*h);
    // Each strike plays one Hit sound.
    EXPECT_EQ(h.sound.count(Sfx::Hit), c.strikes) << "storm " << c.lvl;
    for (const Enemy& e : h->enemies) {
      const double lost = e.maxHp - e.hp;
      // An enemy lost nothing if it was not chosen, the damage if hit, or double that on a
      // critical.
      EXPECT_TRUE(lost == 0 || std::abs(lost - c.dmg) < 1e-9 || std::abs(lost - 2 * c.dmg) < 1e-9) << lost;
    }
    EXPECT_EQ(w.cd, 1.5);
  }
  struct Blades {
    int lvl, count;
    double spin, radius, dmg;
  };
  for (const Blades c : {Blades{1, 2, 3.3, 74, 13}, Blades{2, 3, 3.3, 74, 13}, Blades{3, 3, 3.3, 92, 16.9},
                         Blades{4, 4, 4.4, 92, 16.9}, Blades{5, 5, 4.4, 92, 23.66}}) {
    RunHarness h;
    WeaponState& w = *h->weapons.find(WeaponId::Blades);
    w.lvl = c.lvl;
    // A tiny enemy just outside each blade's place (so a smaller orbit misses
    // it), and one halfway between the first two.
    std::vector<int> at;
    // Distances are taken from the orbit's centre at (0, -18), 18 above the hero, as the orbit
    // test below shows.
    const double out = c.radius + 18.5;
    for (int i = 0; i <= c.count; ++i) {
      // When i equals count, the factor 0.5 puts the extra enemy halfway between blades 0 and 1;
      // with four blades that means angles 0, π/2, π, 3π/2 and then π/4.
      const double a = (i < c.count ? i : 0.5) * FULL_TURN / c.count;
      at.push_back(put(h, EnemyKind::Golem, std::cos(a) * out, -18 + std::sin(a) * out));
      // A radius of 1 makes whether it is hit depend almost only on the blade's own reach.
      h->enemies[at.back()].r = 1;
    }
    const int inner = put(h, EnemyKind::Golem, c.radius - 18.5, -18);  // and a larger orbit this one
    h->enemies[inner].r = 1;
    // A 1e-6 s step barely turns the blades, so each blade still lies at its starting angle.
    fire(*h, 1e-6);
    EXPECT_TRUE(wasHit(*h, inner)) << "blades " << c.lvl;
    // The orbit angle advances by the spin rate times the step.
    EXPECT_NEAR(w.ang, c.spin * 1e-6, 1e-15) << "blades " << c.lvl;
    const double lost = h->enemies[at[0]].maxHp - h->enemies[at[0]].hp;  // either roll of the crit
    EXPECT_TRUE(std::abs(lost - c.dmg) < 1e-9 || std::abs(lost - 2 * c.dmg) < 1e-9) << "blades " << c.lvl;
    for (int i = 0; i < c.count; ++i) EXPECT_TRUE(wasHit(*h, at[i])) << "blades " << c.lvl << " blade " << i;
    // The enemy halfway between two blades is out of reach of both.
    EXPECT_FALSE(wasHit(*h, at[c.count])) << "blades " << c.lvl;
  }
}

TEST(Blades, CutOncePerStepAndAgainAfter032Seconds) {
  RunHarness h;  // Kael's blades
  WeaponState& w = *h->weapons.find(WeaponId::Blades);
  w.lvl = 4;  // four blades at radius 92, a quarter turn apart
  // Halfway between the first two blades, 65 from each: within reach of both.
  const int e = put(h, EnemyKind::Golem, 46, 28);
  // A body of 60 lets both blades reach it in the same step.
  h->enemies[e].r = 60;
  h->t = 1;
  fire(*h, 1e-9);
  // Two blades reach the enemy, but only one cut lands: the per-enemy orbitCd set by the first cut
  // blocks the second.
  EXPECT_EQ(h.sound.count(Sfx::Hit), 1);
  // orbitCd is absolute: t + 0.32 = 1.32.
  EXPECT_DOUBLE_EQ(h->enemies[e].orbitCd, 1.32);
  h->t = 1.3;
  fire(*h, 1e-9);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 1);
  // Reaching orbitCd exactly is enough for the next cut.
  h->t = h->enemies[e].orbitCd;
  fire(*h, 1e-9);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 2);
}

TEST(Blades, OrbitAboveTheHeroAndPushAlongTheirTravel) {
  RunHarness h;
  h->px = 300;
  h->py = 200;
  h->weapons.find(WeaponId::Blades)->lvl = 4;  // four blades at radius 92, at ~0, pi/2, pi, 3pi/2
  // Tiny enemies 18 above each blade centre: in reach only of blades that
  // circle the point 18 above the hero.
  struct Spot {
    double x, y, kx, ky;  // knockback along the blade's travel, clockwise on screen
  };
  // With the hero at (300, 200), the orbit centre is (300, 182), so the blade at angle 0 sits at
  // (392, 182) and the spot 18 above it is (392, 164). There the blade travels toward +y, and the
  // push is (0, 220).
  const Spot spots[] = {{392, 164, 0, 220}, {300, 256, -220, 0}, {208, 164, 0, -220}, {300, 72, 220, 0}};
  std::vector<int> ids;
  for (const Spot& s : spots) {
    ids.push_back(put(h, EnemyKind::Slime, s.x, s.y));
    h->enemies[ids.back()].r = 0.5;
  }
  // The orbit's centre is 92 from every blade.
  const int hub = put(h, EnemyKind::Slime, 300, 182);  // the orbit's centre is out of reach
  fire(*h, 1e-9);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_TRUE(wasHit(*h, ids[i])) << i;
    EXPECT_NEAR(h->enemies[ids[i]].kx, spots[i].kx, 1e-4) << i;
    EXPECT_NEAR(h->enemies[ids[i]].ky, spots[i].ky, 1e-4) << i;
  }
  EXPECT_FALSE(wasHit(*h, hub));
}

TEST(Knives, TwoKnivesOneEnemyTheSecondFliesAtRandom) {
  RunHarness h("lyra");
  WeaponState& w = *h->weapons.find(WeaponId::Knives);
  w.lvl = 2;
  w.cd = 0;
  put(h, EnemyKind::Slime, 300, -10.5);  // its upper half is level with the launch point
  // A copy of fx predicts the second knife's random angle without drawing from the real generator.
  SeededRandom copy = h->fx;
  const double randomAngle = copy.next() * FULL_TURN;
  fire(*h, 1e-9);
  ASSERT_EQ(h->knives.size(), 2u);
  // Two knives are spread ∓0.04 rad. The first is aimed at the only enemy, whose upper half is
  // level with the launch point, so its angle is 0 - 0.04.
  EXPECT_NEAR(angleDiff(angleOf(h->knives[0].vx, h->knives[0].vy), -0.04), 0, 1e-9);
  EXPECT_NEAR(angleDiff(angleOf(h->knives[1].vx, h->knives[1].vy), randomAngle + 0.04), 0, 1e-9);
  for (const Knife& k : h->knives) {
    EXPECT_NEAR(std::hypot(k.vx, k.vy), 560, 1e-9);
    EXPECT_EQ(k.dmg, 12);
    EXPECT_EQ(k.pierce, 1);
    // Knives start 18 above the hero.
    EXPECT_NEAR(k.y, -18, 1e-5);
  }
  // The whole volley makes a single throw sound.
  EXPECT_EQ(h.sound.count(Sfx::Throw), 1);
}

TEST(Knives, FiveKnivesGoToTheThreeNearestThenTheNearestAgain) {
  RunHarness h("lyra");
  WeaponState& w = *h->weapons.find(WeaponId::Knives);
  w.lvl = 5;
  w.cd = 0;
  // Pool order differs from distance order: nearest are 1, 3, 0.
  const int e0 = put(h, EnemyKind::Slime, 0, 300);
  const int e1 = put(h, EnemyKind::Slime, -100, 0);
  put(h, EnemyKind::Slime, 400, 0);
  const int e3 = put(h, EnemyKind::Slime, 120, -160);
  put(h, EnemyKind::Slime, 520, 0);  // at exactly 520: out of range
  fire(*h, 1e-9);
  ASSERT_EQ(h->knives.size(), 5u);
  const int targets[] = {e1, e3, e0, e1, e1};
  for (int i = 0; i < 5; ++i) {
    const Enemy& t = h->enemies[targets[i]];
    // Each knife aims from the launch point (0, -18) at the target's upper half, y - r/2, and is
    // offset by (i - 2) × 0.08 rad, which runs from -0.16 to +0.16.
    const double aim = angleOf(t.x, (t.y - 0.5 * t.r) + 18);
    const Knife& k = h->knives[i];
    EXPECT_NEAR(angleDiff(angleOf(k.vx, k.vy), aim + (i - 2) * 0.08), 0, 1e-9) << "knife " << i;
    // Level 5 does 12 × 1.3 damage.
    EXPECT_DOUBLE_EQ(k.dmg, 12 * 1.3);
    EXPECT_EQ(k.pierce, 2);
  }
}

TEST(Knives, PierceHitsEachEnemyOnceThenTheKnifeIsGone) {
  RunHarness h("brann");
  h->weapons.find(WeaponId::Axe)->cd = 1e9;
  const int g[] = {put(h, EnemyKind::Golem, 100, 0), put(h, EnemyKind::Golem, 200, 0),
                   put(h, EnemyKind::Golem, 300, 0)};
  // The knife starts from its default position and flies along +x toward golems at 100, 200 and
  // 300.
  Knife k;
  k.vx = 560;
  k.dmg = 12;
  k.pierce = 2;
  k.life = 1.1;
  h->knives.push_back(k);
  // Forty steps of 1/60 s carry a live knife past 300. The third golem stays untouched only
  // because the knife is gone after its second hit, long before its 1.1 s life runs out.
  for (int i = 0; i < 40 && !h->knives.empty(); ++i) fire(*h);
  EXPECT_TRUE(h->knives.empty());
  EXPECT_EQ(h.sound.count(Sfx::Hit), 2);  // each golem stays inside the knife's reach for several steps
  EXPECT_TRUE(wasHit(*h, g[0]));
  EXPECT_TRUE(wasHit(*h, g[1]));
  EXPECT_FALSE(wasHit(*h, g[2]));
  // The push is 0.3 × the knife's speed / mass 4 = 42.
  EXPECT_DOUBLE_EQ(h->enemies[g[0]].kx, 0.3 * 560 / 4);

  // A spent knife hits nothing more, even within the same step.
  h->enemies[g[1]].x = 100;
  h->enemies[g[1]].y = 5;
  k.pierce = 1;
  h->knives.push_back(k);
  const int hits = h.sound.count(Sfx::Hit);
  for (int i = 0; i < 40 && !h->knives.empty(); ++i) fire(*h);
  EXPECT_EQ(h.sound.count(Sfx::Hit), hits + 1);
}

TEST(Knives, UnspentKnifeVanishesAfter1Point1Seconds) {
  RunHarness h("brann");
  h->weapons.find(WeaponId::Axe)->cd = 1e9;
  Knife k;
  k.vx = 560;
  k.pierce = 1;
  k.life = 1.1;
  h->knives.push_back(k);
  // 109 steps of 0.01 s make 1.09 s, just short of the 1.1 s life.
  for (int i = 0; i < 109; ++i) fire(*h, 0.01);
  ASSERT_EQ(h->knives.size(), 1u);
  // The knife has moved 109 × 0.01 × 560 = 610.4.
  EXPECT_NEAR(h->knives[0].x, 610.4, 1e-6);
  fire(*h, 0.01);
  // The test only requires the knife to be gone by the 111th step.
  fire(*h, 0.01);
  EXPECT_TRUE(h->knives.empty());
}

TEST(Whirl, SlashHitsEveryBodyInReachOncePushingOutwards) {
  RunHarness h("brann");
  WeaponState& w = armBrann(h, WeaponId::Whirl, 1);  // radius 95
  w.cd = 0;
  // Moving the hero off the origin shows that reach, pushes and ring placement follow the hero.
  h->px = 10;
  h->py = 20;
  const int touching = put(h, EnemyKind::Golem, 10 + 95 + 26, 20);
  // This golem is 0.01 farther than the touching one, so it is just out of reach.
  const int beyond = put(h, EnemyKind::Golem, 10, 20 + 95 + 26.01);
  const int golem = put(h, EnemyKind::Golem, 10 - 50, 20);
  // This golem's centre is exactly on the hero.
  const int centred = put(h, EnemyKind::Golem, 10, 20);
  fire(*h);
  EXPECT_TRUE(wasHit(*h, touching));
  EXPECT_FALSE(wasHit(*h, beyond));
  EXPECT_DOUBLE_EQ(h->enemies[touching].kx, 130);  // 520 / mass 4
  EXPECT_DOUBLE_EQ(h->enemies[golem].kx, -130);
  EXPECT_EQ(h->enemies[golem].ky, 0);
  EXPECT_EQ(h->enemies[centred].kx, 0);  // no direction, no push
  EXPECT_EQ(h->enemies[centred].ky, 0);
  // Three hits: the touching, the near and the centred golem.
  EXPECT_EQ(h.sound.count(Sfx::Hit), 3);
  // whirlId records which slash last hit the enemy; -1 means none has.
  EXPECT_EQ(h->enemies[touching].whirlId, 1);
  EXPECT_EQ(h->enemies[beyond].whirlId, -1);
  ASSERT_EQ(h->rings.size(), 1u);
  const Ring& ring = h->rings[0];
  EXPECT_EQ(ring.x, 10);
  // The ring is drawn 14 above the hero, while the touching and beyond golems show that reach is
  // measured from the hero's own point.
  EXPECT_EQ(ring.y, 6);
  EXPECT_EQ(ring.r, 95);
  EXPECT_EQ(ring.life, 0.32);
  EXPECT_STREQ(ring.color, "#7ef0ff");
  EXPECT_EQ(ring.width, 14);
  EXPECT_EQ(h.sound.count(Sfx::Whirl), 1);
  EXPECT_EQ(w.cd, 2.6);

  // A second slash at once hits all three again under a new id, 2.
  w.cd = 0;
  fire(*h);
  EXPECT_EQ(h->enemies[touching].whirlId, 2);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 6);
}

TEST(Storm, NothingInTheBoxStillRestartsAndZaps) {
  RunHarness h("orin");
  WeaponState& w = *h->weapons.find(WeaponId::Storm);
  w.cd = 0;
  // The box is 572 across (1.1 × 520), so a golem at exactly 572 is out; the y of -468 is out as
  // well.
  put(h, EnemyKind::Golem, 1.1 * 520, 0);  // the box is strict
  put(h, EnemyKind::Golem, 0, -0.9 * 520);
  // The fx state is kept to prove that an empty box draws no random numbers.
  const std::uint32_t before = h->fx.state();
  fire(*h);
  EXPECT_EQ(w.cd, 1.5);
  // The zap sound plays even when nothing is struck.
  EXPECT_EQ(h.sound.count(Sfx::Zap), 1);
  EXPECT_TRUE(h->bolts.empty());
  EXPECT_EQ(drawsBetween(before, h->fx.state()), 0u);
}

TEST(Storm, StrikesDistinctCandidatesFromAbove) {
  RunHarness h("orin");
  WeaponState& w = *h->weapons.find(WeaponId::Storm);
  w.lvl = 4;  // five strikes, more than the candidates
  w.cd = 0;
  const int a = put(h, EnemyKind::Golem, 500, 0);
  const int b = put(h, EnemyKind::Golem, -300, 400);
  // At 600 this golem is beyond the box's 572.
  put(h, EnemyKind::Golem, 600, 0);  // outside the box
  fire(*h);
  EXPECT_TRUE(wasHit(*h, a));
  EXPECT_TRUE(wasHit(*h, b));
  EXPECT_EQ(h.sound.count(Sfx::Hit), 2);
  ASSERT_EQ(h->bolts.size(), 2u);
  // Each struck enemy gives 6 particles.
  EXPECT_EQ(h->particles.size(), 12u);
  for (const Bolt& bolt : h->bolts) {
    // A bolt's first point is its top and its eighth point its end.
    const Point top = bolt.pts[0];
    const Point end = bolt.pts[7];
    EXPECT_EQ(top.x, end.x);
    EXPECT_EQ(top.y, end.y - 400 + 13);  // from 400 above down to the upper body (r 26)
    EXPECT_TRUE((end.x == 500 && end.y == -13) || (end.x == -300 && end.y == 387));
  }
}

TEST(Storm, LevelFiveChainsToTwoNeighboursAtHalfDamage) {
  RunHarness h("orin");
  WeaponState& w = *h->weapons.find(WeaponId::Storm);
  w.lvl = 5;
  w.cd = 0;
  // Only the first golem is in the box (|x| < 572); the rest wait beside it.
  const int struck = put(h, EnemyKind::Golem, 560, 0);
  const int n1 = put(h, EnemyKind::Golem, 640, 0);  // visited last (cell 10)
  const int n2 = put(h, EnemyKind::Golem, 600, 0);  // cell 9
  const int n3 = put(h, EnemyKind::Golem, 620, 0);  // cell 9
  const int far = put(h, EnemyKind::Golem, 560 + 110 + 26.5, 0);
  fire(*h);
  const auto lost = [&](int e) { return h->enemies[e].maxHp - h->enemies[e].hp; };
  // Level 5 damage is 24 × 1.4 × 1.4 = 47.04.
  const double full = 24 * 1.4 * 1.4;
  EXPECT_TRUE(std::abs(lost(struck) - full) < 1e-9 || std::abs(lost(struck) - 2 * full) < 1e-9);
  for (int e : {n2, n3}) {
    // A chained hit does half damage, or full damage if it is critical.
    EXPECT_TRUE(std::abs(lost(e) - full / 2) < 1e-9 || std::abs(lost(e) - full) < 1e-9) << lost(e);
  }
  EXPECT_FALSE(wasHit(*h, n1));
  EXPECT_FALSE(wasHit(*h, far));
  ASSERT_EQ(h->bolts.size(), 3u);
  EXPECT_EQ(h->particles.size(), 6u);  // chained hits make no burst
  for (std::size_t i = 1; i < 3; ++i) {
    // Chained bolts start at the struck golem's upper body (560, -13) and stay level at y -13.
    EXPECT_EQ(h->bolts[i].pts[0].x, 560);
    EXPECT_EQ(h->bolts[i].pts[0].y, -13);
    EXPECT_EQ(h->bolts[i].pts[7].y, -13);
  }
  EXPECT_EQ(h->bolts[1].pts[7].x, 600);
  EXPECT_EQ(h->bolts[2].pts[7].x, 620);
}

TEST(Halo, BurnsAtOnceThenEveryIntervalTimesQuickHands) {
  struct Case {
    int lvl, haste;
    double radius, interval;
  };
  // With five Haste trinkets the interval is 0.35 × 0.92^5 ≈ 0.2307 s; level 4 uses 0.25 s.
  for (const Case c : {Case{1, 0, 60, 0.35}, Case{1, 5, 60, 0.35 * std::pow(0.92, 5)}, Case{4, 0, 96, 0.25}}) {
    RunHarness h("brann");
    for (int i = 0; i < c.haste; ++i) h->addPassive(TrinketId::Haste);
    WeaponState& w = armBrann(h, WeaponId::Halo, c.lvl);
    const int in = put(h, EnemyKind::Golem, c.radius + 26, 0);
    // This golem is 0.01 beyond reach, straight below.
    const int out = put(h, EnemyKind::Golem, 0, c.radius + 26.01);
    // Starting at t = 2 shows that haloCd is an absolute time, not a countdown.
    h->t = 2;
    fire(*h);  // no warm-up delay for a continuous weapon
    EXPECT_EQ(w.radius, c.radius);
    EXPECT_EQ(h.sound.count(Sfx::Hit), 1);
    EXPECT_FALSE(wasHit(*h, out));
    EXPECT_NEAR(h->enemies[in].haloCd, 2 + c.interval, 1e-12);
    // One millisecond before the interval ends, the enemy is still protected.
    h->t = 2 + c.interval - 0.001;
    fire(*h);
    EXPECT_EQ(h.sound.count(Sfx::Hit), 1);
    h->t = h->enemies[in].haloCd;
    fire(*h);
    EXPECT_EQ(h.sound.count(Sfx::Hit), 2);
  }
}

TEST(Axe, AimsAtTheNearestWithin420ElseAlongTheLastMove) {
  struct Case {
    double dirX, dirY;
    double ex, ey;  // the only enemy
    double angle;
  };
  // In the first case the enemy and the last move agree, so the angle is 0 either way. In the
  // second, the enemy is too far and the axe goes up, along dirY = -1. In the third, an enemy at
  // 300 below draws the aim down, against the last move.
  for (const Case c : {Case{1, 0, 420, 0, 0}, Case{0, -1, 0, 420, -FULL_TURN / 4}, Case{0, -1, 0, 300, FULL_TURN / 4}}) {
    RunHarness h("brann");
    h->dirX = c.dirX;
    h->dirY = c.dirY;
    h->weapons.find(WeaponId::Axe)->cd = 0;
    put(h, EnemyKind::Slime, c.ex, c.ey);
    fire(*h, 1e-9);
    ASSERT_EQ(h->axes.size(), 1u);
    EXPECT_NEAR(angleDiff(angleOf(h->axes[0].vx, h->axes[0].vy), c.angle), 0, 1e-6);
    EXPECT_NEAR(std::hypot(h->axes[0].vx, h->axes[0].vy), 430, 1e-3);
    // Axes start 18 above the hero.
    EXPECT_NEAR(h->axes[0].y, -18, 1e-5);
  }
}

TEST(Axe, FanOfThreeAtLevelFive) {
  RunHarness h("brann");
  WeaponState& w = *h->weapons.find(WeaponId::Axe);
  w.lvl = 5;
  w.cd = 0;
  fire(*h, 1e-9);
  ASSERT_EQ(h->axes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Three axes spread 0.5 rad apart around angle 0.
    EXPECT_NEAR(angleOf(h->axes[i].vx, h->axes[i].vy), (i - 1) * 0.5, 1e-6);
    EXPECT_NEAR(std::hypot(h->axes[i].vx, h->axes[i].vy), 540, 1e-3);
    // Level 5 does 20 × 1.3³ = 43.94.
    EXPECT_DOUBLE_EQ(h->axes[i].dmg, 20 * 1.3 * 1.3 * 1.3);
  }
}

TEST(Axe, CaughtOnReturnOrDroppedAfter264Seconds) {
  const double dt = 1.0 / 60;
  {
    RunHarness h("brann");
    h->weapons.find(WeaponId::Axe)->cd = 0;
    fire(*h, dt);
    // After the throw the cooldown is parked, so no new axe appears and an empty list can only
    // mean the axe was caught.
    h->weapons.find(WeaponId::Axe)->cd = 1e9;
    int steps = 1;
    while (!h->axes.empty() && steps < 300) {
      fire(*h, dt);
      ++steps;
      if (steps == 33) {  // still flying out, slowing by e^(-2.2 t)
        EXPECT_NEAR(std::hypot(h->axes[0].vx, h->axes[0].vy), 430 * std::exp(-2.2 * 33 * dt), 1e-6);
      }
    }
    // Out for 0.6 s, then back, and caught well before 2.64 s.
    EXPECT_TRUE(h->axes.empty());
    // At a step of 1/60 s the axe is gone after more than 0.6 s and less than 2.2 s.
    EXPECT_GT(steps * dt, 0.6);
    EXPECT_LT(steps * dt, 2.2);
  }
  {
    RunHarness h("brann");
    h->weapons.find(WeaponId::Axe)->cd = 0;
    fire(*h, dt);
    h->weapons.find(WeaponId::Axe)->cd = 1e9;
    double age = dt;
    while (age < 2.63) {
      // The hero moves 50 per step, 3000 per second.
      h->px += 50;  // the hero runs away; the axe can never catch up
      fire(*h, dt);
      age += dt;
    }
    // Just before 2.64 s the axe is still flying.
    EXPECT_EQ(h->axes.size(), 1u);
    // Two more steps pass 2.64 s, and the axe is dropped.
    for (int i = 0; i < 2; ++i) {
      h->px += 50;
      fire(*h, dt);
    }
    EXPECT_TRUE(h->axes.empty());
  }
}

TEST(Axe, AnEnemyIsHitByAxesOncePer03Seconds) {
  RunHarness h("brann");
  const int g = put(h, EnemyKind::Golem, 0, -18);  // two axes on it, barely moving
  Axe a;
  a.y = -18;
  a.dmg = 20;
  // A dur of 1.2 keeps both axes alive through the three steps.
  a.dur = 1.2;
  h->weapons.find(WeaponId::Axe)->cd = 1e9;
  h->axes = {a, a};
  h->t = 5;
  fire(*h, 1e-9);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 1);  // two axes, one hit
  // axeCd is set to t + 0.3 = 5.3 and shared by all axes.
  EXPECT_DOUBLE_EQ(h->enemies[g].axeCd, 5.3);
  h->t = 5.29;
  fire(*h, 1e-9);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 1);
  h->t = h->enemies[g].axeCd;
  fire(*h, 1e-9);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 2);
}

}  // namespace
}  // namespace orvalith
