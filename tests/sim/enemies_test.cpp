#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "run_fixture.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using testing::drawsBetween;
using testing::onSpawnRectangle;
using testing::RunHarness;

// Spawns through the normal path and returns the pool index; references into
// the pool would not survive the next spawn.
int put(RunHarness& h, EnemyKind kind, double x, double y, SpawnOptions opt = {}) {
  return spawn(*h, kind, x, y, opt);
}

std::vector<int> visits(const Run& run, double x, double y, double r) {
  std::vector<int> out;
  near(run, x, y, r, [&](int i) { out.push_back(i); });
  return out;
}

TEST(EnemyGrid, KeyAndCellOfNegativeAndBoundaryPositions) {
  EXPECT_EQ(EnemyGrid::key(-2048, -2048), 0);
  EXPECT_EQ(EnemyGrid::key(0, 0), 2048LL * 4096 + 2048);
  EXPECT_EQ(EnemyGrid::key(-1, 3), 2047LL * 4096 + 2051);
  EXPECT_EQ(EnemyGrid::key(2047, 2047), 4096LL * 4096 - 1);
  struct Case {
    double v;
    std::int64_t cell;
  };
  constexpr std::int64_t FAR = EnemyGrid::FAR_CELL;
  constexpr double INF = std::numeric_limits<double>::infinity();
  const double farEdge = static_cast<double>(FAR) * GRID_CELL;
  const Case cases[] = {
      {0, 0}, {63.999, 0}, {64, 1}, {-0.001, -1}, {-64, -1}, {-64.001, -2},
      // The far cells are the last ones converted exactly; everything beyond,
      // however far, and NaN share them.
      {farEdge, FAR}, {-farEdge, -FAR}, {farEdge * 2, FAR}, {-farEdge * 2, -FAR}, {1e300, FAR}, {-1e300, -FAR},
      {INF, FAR}, {-INF, -FAR}, {std::numeric_limits<double>::quiet_NaN(), FAR},
  };
  for (const Case c : cases) EXPECT_EQ(EnemyGrid::cellOf(c.v), c.cell) << c.v;
}

TEST(EnemyGrid, RebuildFilesLiveEnemiesInPoolOrderPerCell) {
  RunHarness h;
  put(h, EnemyKind::Slime, 10, 10);   // 0: cell (0, 0)
  put(h, EnemyKind::Slime, -10, 5);   // 1: cell (-1, 0)
  put(h, EnemyKind::Slime, 60, 60);   // 2: cell (0, 0)
  put(h, EnemyKind::Slime, 5, 5);     // 3: dead
  put(h, EnemyKind::Slime, 1, 1);     // 4: cell (0, 0)
  h->enemies[3].alive = false;
  rebuildGrid(*h);
  EXPECT_EQ(h->grid.cellList(EnemyGrid::key(0, 0)), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(h->grid.cellList(EnemyGrid::key(-1, 0)), (std::vector<int>{1}));
  EXPECT_TRUE(h->grid.cellList(EnemyGrid::key(1, 0)).empty());
}

TEST(EnemyGrid, NearVisitsXCellsThenYCellsThenPoolOrder) {
  RunHarness h;
  put(h, EnemyKind::Slime, 70, 10);   // 0: cell (1, 0)
  put(h, EnemyKind::Slime, 10, 70);   // 1: cell (0, 1)
  put(h, EnemyKind::Slime, 10, 10);   // 2: cell (0, 0)
  put(h, EnemyKind::Slime, 20, 20);   // 3: cell (0, 0)
  put(h, EnemyKind::Slime, -10, 70);  // 4: cell (-1, 1)
  rebuildGrid(*h);
  EXPECT_EQ(visits(*h, 32, 32, 100), (std::vector<int>{4, 2, 3, 1, 0}));

  // Liveness is tested at each visit: a kill by an earlier visit hides 3.
  std::vector<int> seen;
  near(*h, 32, 32, 100, [&](int i) {
    seen.push_back(i);
    if (i == 2) h->enemies[3].alive = false;
  });
  EXPECT_EQ(seen, (std::vector<int>{4, 2, 1, 0}));
}

TEST(EnemyGrid, NearCountsExactTouching) {
  RunHarness h;
  put(h, EnemyKind::Slime, 25, 0);       // r 15: exactly 10 + 15 away
  put(h, EnemyKind::Slime, 0, -25.001);  // just beyond
  rebuildGrid(*h);
  EXPECT_EQ(visits(*h, 0, 0, 10), (std::vector<int>{0}));
}

TEST(EnemyGrid, NearUsesCellsOfLastBuildAndCurrentPositions) {
  RunHarness h;
  const int a = put(h, EnemyKind::Slime, 10, 10);
  const int b = put(h, EnemyKind::Slime, 500, 500);
  const int c = put(h, EnemyKind::Slime, 14, 10);
  rebuildGrid(*h);
  h->enemies[a].x = 200;           // filed near the query, now far from it
  h->enemies[b].x = 12;            // now near, but filed far away
  h->enemies[b].y = 10;
  h->enemies[c].alive = false;     // killed after the build
  EXPECT_TRUE(visits(*h, 10, 10, 5).empty());
  rebuildGrid(*h);
  EXPECT_EQ(visits(*h, 10, 10, 5), (std::vector<int>{b}));
}

TEST(EnemyGrid, NearestIsStrictlyInsideAndPrefersPoolOrderOnTies) {
  RunHarness h;
  put(h, EnemyKind::Slime, 0, 50);
  put(h, EnemyKind::Slime, 50, 0);
  EXPECT_EQ(nearest(*h, 0, 0, 100), 0);
  EXPECT_EQ(nearest(*h, 0, 0, 50), NO_ENEMY);  // exactly at maxR is out
  EXPECT_EQ(nearest(*h, 0, 0, 50.0001), 0);
  const int skip[] = {0};
  EXPECT_EQ(nearest(*h, 0, 0, 100, skip, 1), 1);
  put(h, EnemyKind::Slime, -49.9, 0);
  EXPECT_EQ(nearest(*h, 0, 0, 100), 2);
  h->enemies[2].alive = false;
  h->enemies[0].alive = false;
  EXPECT_EQ(nearest(*h, 0, 0, 100), 1);
}

TEST(EnemyUpdate, ChaseWeaveAndFadingKnockback) {
  // anim reaches pi/8 in the step, so sin(4 anim) = 1 and a flyer swings
  // sideways by half its speed, a quarter turn clockwise of its chase.
  struct Case {
    EnemyKind kind;
    bool weaves;
  };
  const double dt = 0.1;
  for (const Case c : {Case{EnemyKind::Bat, true}, Case{EnemyKind::Wisp, true}, Case{EnemyKind::Imp, false}}) {
    RunHarness h;
    const int i = put(h, c.kind, 200, 200);
    Enemy& e = h->enemies[i];
    e.anim = FULL_TURN / 16 - dt;
    e.kx = 100;
    e.flash = 0.05;
    const double chase = e.speed / std::sqrt(2.0) * dt;  // per axis, towards the hero at the origin
    const double swing = c.weaves ? 0.5 * chase : 0;
    rebuildGrid(*h);
    updateEnemies(*h, dt);
    EXPECT_NEAR(e.x, 200 - chase + swing + 100 * dt, 1e-9) << kindRow(c.kind).kind;
    EXPECT_NEAR(e.y, 200 - chase - swing, 1e-9) << kindRow(c.kind).kind;
    EXPECT_NEAR(e.kx, 100 * std::exp(-0.9), 1e-9);
    EXPECT_EQ(e.flash, 0);
  }
}

TEST(EnemyUpdate, EnemiesOnTheHeroStayPutAndTheFirstInPoolOrderHits) {
  RunHarness h;
  const int slime = put(h, EnemyKind::Slime, 0, 0);
  const int bat = put(h, EnemyKind::Bat, 0, 0);  // weaves, but has no chase direction
  rebuildGrid(*h);
  updateEnemies(*h, 0.05);
  for (int i : {slime, bat}) {
    EXPECT_EQ(h->enemies[i].x, 0);
    EXPECT_EQ(h->enemies[i].y, 0);
  }
  EXPECT_EQ(h->hp, 94);  // the slime's 6; the bat was kept off by the invulnerability
  EXPECT_DOUBLE_EQ(h->iframe, 0.12);
  EXPECT_DOUBLE_EQ(h->enemies[slime].contactCd, 0.6);
  EXPECT_DOUBLE_EQ(h->enemies[bat].contactCd, -0.05);  // a blocked contact leaves it running down
  ASSERT_EQ(h->texts.size(), 1u);
  EXPECT_EQ(h->texts[0].text(), "-6");

  // Once the hero's clock allows, the bat strikes at once; the slime waits for its own.
  h->iframe = 0;
  rebuildGrid(*h);
  updateEnemies(*h, 0.05);
  EXPECT_EQ(h->hp, 89);
  EXPECT_DOUBLE_EQ(h->enemies[slime].contactCd, 0.55);
  EXPECT_DOUBLE_EQ(h->enemies[bat].contactCd, 0.6);
}

TEST(EnemyUpdate, ContactNeedsToBeCloserThanRadiusPlus14) {
  for (const double dist : {29.0, 28.99}) {
    RunHarness h;
    const int e = put(h, EnemyKind::Slime, dist, 0);
    h->enemies[e].speed = 0;
    rebuildGrid(*h);
    updateEnemies(*h, 0.01);
    EXPECT_EQ(h->hp < h->maxHp, dist < 29) << dist;
  }
}

TEST(EnemyUpdate, SeparationMovesOnlyTheEnemyWhoseTurnItIsSplitByMass) {
  RunHarness h;
  const int slime = put(h, EnemyKind::Slime, 100, 0);  // r 15, mass 1
  const int golem = put(h, EnemyKind::Golem, 110, 0);  // r 26, mass 4
  h->enemies[slime].speed = h->enemies[golem].speed = 0;
  rebuildGrid(*h);
  updateEnemies(*h, 0.01);
  // Slime first: overlap 31, it gives way 31 x 0.5 x 4/5. The golem then sees
  // the slime's new place: overlap 18.6, it gives way 18.6 x 0.5 x 1/5.
  EXPECT_NEAR(h->enemies[slime].x, 87.6, 1e-9);
  EXPECT_NEAR(h->enemies[golem].x, 111.86, 1e-9);
  EXPECT_EQ(h->enemies[slime].y, 0);
  EXPECT_EQ(h->enemies[golem].y, 0);
}

TEST(EnemyUpdate, AtMostFiveNeighboursInVisitingOrderPush) {
  // The enemy at pool 1 overlaps from the next x cell, so the grid visits it
  // after the stacked ones in the enemy's own cell, though it is earlier in
  // the pool. Stacked enemies count but cannot push (no direction).
  struct Case {
    int stacked;
    double x;
  };
  for (const Case c : {Case{4, 47.5}, Case{5, 50}}) {
    RunHarness h;
    const int self = put(h, EnemyKind::Slime, 50, 10);
    put(h, EnemyKind::Slime, 70, 10);
    for (int i = 0; i < c.stacked; ++i) put(h, EnemyKind::Slime, 50, 10);
    for (Enemy& e : h->enemies) e.speed = 0;
    rebuildGrid(*h);
    updateEnemies(*h, 0.01);
    EXPECT_DOUBLE_EQ(h->enemies[self].x, c.x) << c.stacked << " stacked";
    EXPECT_EQ(h->enemies[self].y, 10);
  }
}

TEST(EnemyUpdate, WarlordSpeedsUpTo116AndNoFurther) {
  RunHarness h;
  const int warlord = put(h, EnemyKind::Warlord, 1e6, 0);
  const int king = put(h, EnemyKind::KingSlime, -1e6, 0);
  h->enemies[warlord].speed = 55;
  const double kingSpeed = h->enemies[king].speed;
  const double dt = 1.0 / 30;
  const auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) updateEnemies(*h, dt);
  };
  steps(3000);  // 100 s
  EXPECT_NEAR(h->enemies[warlord].speed, 115, 1e-6);
  steps(60);  // 102 s
  EXPECT_EQ(h->enemies[warlord].speed, 116);
  steps(600);
  EXPECT_EQ(h->enemies[warlord].speed, 116);
  EXPECT_EQ(h->enemies[king].speed, kingSpeed);
}

TEST(EnemyUpdate, BossRingComesOneStepBeforeTheRushAndRepeatsEveryPeriod) {
  struct Case {
    EnemyKind kind;
    double rush, period;
  };
  for (const Case c : {Case{EnemyKind::KingSlime, 300, 3.4}, Case{EnemyKind::Warlord, 430, 2.6}}) {
    RunHarness h;
    const int b = put(h, c.kind, 2000, 0);
    Enemy& e = h->enemies[b];
    const double dt = 0.02;
    double t = 0;
    double firstRing = -1;
    while (h->rings.empty()) {
      ASSERT_LT(t, 5.0);
      const double x0 = e.x;
      const double speed = e.speed;
      updateEnemies(*h, dt);
      t += dt;
      if (!h->rings.empty()) {
        // Deciding step: still a chase step, the ring at the pre-move place.
        EXPECT_NEAR(e.x, x0 - speed * dt, 1e-9);
        const Ring& ring = h->rings[0];
        EXPECT_EQ(ring.x, x0);
        EXPECT_EQ(ring.y, 0);
        EXPECT_DOUBLE_EQ(ring.r, e.r * 1.4);
        EXPECT_EQ(ring.life, 0.35);
        EXPECT_EQ(ring.max, 0.35);
        EXPECT_STREQ(ring.color, "#ff6b6b");
        EXPECT_EQ(ring.width, 6);
        firstRing = t;
      }
    }
    EXPECT_GE(firstRing, 2.0);
    EXPECT_LE(firstRing, 4.0 + dt);

    // The rush keeps the direction of where the hero stood when it began.
    h->py = 500;
    const double x0 = e.x;
    updateEnemies(*h, dt);
    t += dt;
    EXPECT_NEAR(e.x, x0 - c.rush * dt, 1e-9);
    EXPECT_NEAR(e.y, 0, 1e-9);

    while (h->rings.size() < 2) {
      ASSERT_LT(t, 12.0);
      updateEnemies(*h, dt);
      t += dt;
    }
    EXPECT_NEAR(t - firstRing, c.period, dt / 2);
  }
}

TEST(EnemyUpdate, OnlyOrdinaryStragglersReappearOnTheSpawnRectangle) {
  // viewR 520: an ordinary enemy is recycled beyond 1248, measured before its move.
  struct Case {
    EnemyKind kind;
    bool elite;
    double dist;
    bool recycled;
  };
  for (const Case c : {Case{EnemyKind::Slime, false, 1248, false}, Case{EnemyKind::Slime, false, 1249.5, true},
                       Case{EnemyKind::Bat, false, 3000, true}, Case{EnemyKind::Imp, true, 3000, false},
                       Case{EnemyKind::KingSlime, false, 3000, false}}) {
    RunHarness h;
    const int i = put(h, c.kind, c.dist, 0, {c.elite, 0});
    h->enemies[i].hp = 5;
    const std::uint32_t before = h->rng.state();
    rebuildGrid(*h);
    updateEnemies(*h, 0.05);
    const Enemy& e = h->enemies[i];
    EXPECT_EQ(onSpawnRectangle(*h, e.x, e.y), c.recycled) << c.dist << " " << e.x << "," << e.y;
    EXPECT_EQ(drawsBetween(before, h->rng.state()), c.recycled ? 1u : 0u);
    EXPECT_EQ(e.hp, 5);
    EXPECT_TRUE(e.alive);
  }
}

TEST(Hurt, ArmourIsSubtractedAndRoundedButEveryHitCostsOne) {
  struct Case {
    double dmg, armor, taken;
    const char* label;
  };
  for (const Case c : {Case{0.4, 0, 1, "-1"}, Case{9, 5, 4, "-4"}, Case{3, 5, 1, "-1"}, Case{6.5, 0, 7, "-7"},
                       Case{7.5, 2, 6, "-6"}, Case{6.49, 0, 6, "-6"}}) {
    RunHarness h;
    h->stats.armor = c.armor;
    hurt(*h, c.dmg);
    EXPECT_EQ(h->hp, 100 - c.taken) << c.dmg << " vs " << c.armor;
    ASSERT_EQ(h->texts.size(), 1u);
    EXPECT_EQ(h->texts[0].text(), c.label);
    EXPECT_EQ(h->texts[0].y, -56);
    EXPECT_DOUBLE_EQ(h->iframe, 0.12);
    EXPECT_DOUBLE_EQ(h->hurtFlash, 0.25);
    EXPECT_EQ(h->shake, 4);
    EXPECT_EQ(h.sound.count(Sfx::Hurt), 1);
    EXPECT_FALSE(h->over);
  }
}

TEST(Hurt, SecondWindRevivesOnceAndBlastsNonBossesThroughDamage) {
  ForgeLevels forge{};
  forge[static_cast<int>(ForgeId::Revive)] = 1;
  RunHarness h("kael", 1, forge);
  const int near1 = put(h, EnemyKind::Slime, 100, 0);
  const int elite = put(h, EnemyKind::Imp, 0, 200, {true, 0});
  const int touching = put(h, EnemyKind::Slime, 275, 0);  // body reaches exactly 260
  const int outside = put(h, EnemyKind::Slime, 0, -276);
  const int king = put(h, EnemyKind::KingSlime, 50, 50);
  rebuildGrid(*h);
  h->hp = 1;
  hurt(*h, 10);

  EXPECT_EQ(h->revives, 0);
  EXPECT_EQ(h->hp, 50);
  EXPECT_EQ(h->iframe, 2);
  EXPECT_FALSE(h->over);
  ASSERT_EQ(h->rings.size(), 1u);
  EXPECT_EQ(h->rings[0].r, 260);
  EXPECT_EQ(h->rings[0].life, 0.6);
  EXPECT_STREQ(h->rings[0].color, "#ffe14d");
  EXPECT_EQ(h->rings[0].width, 10);
  for (int i : {near1, elite, touching}) EXPECT_FALSE(h->enemies[i].alive) << i;
  EXPECT_TRUE(h->enemies[outside].alive);
  EXPECT_EQ(h->enemies[king].hp, h->enemies[king].maxHp);
  EXPECT_EQ(h->kills, 3);
  EXPECT_EQ(h.sound.count(Sfx::Hit), 3);
  EXPECT_EQ(h.events.log.back(), "revive");

  h->hp = 1;
  hurt(*h, 10);
  EXPECT_TRUE(h->over);
  EXPECT_FALSE(h->won);
  EXPECT_EQ(h.events.log.back(), "end:0");
  EXPECT_EQ(h.sound.count(Sfx::Lose), 1);
}

}  // namespace
}  // namespace orvalith
