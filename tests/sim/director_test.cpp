/*
 * Exercises the spawn director and the spawn routine: how steady spawns, swarms, elites and bosses
 * come due, where they appear, which kind a draw picks, how statistics scale, and how the enemy
 * pool is reused and capped. Each test builds a fresh RunHarness, forces the spawn RNG with
 * seedWithDraw where a particular draw matters, and counts consumed draws with drawsBetween, so
 * the order and number of draws is checked along with the results. ScheduleLog, installed as the
 * run's observer, records the run clock at each swarm and arrival so the timeline test can check
 * when events fire.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using testing::drawsBetween;
using testing::onSpawnRectangle;
using testing::RunHarness;
using testing::seedWithDraw;

// Only steady spawns: no swarm, elite or boss comes due.
void steadyOnly(Run& run) {
  // Clearing the swarm list, pushing the next elite out of reach and marking both bosses as
  // spawned leaves the steady accumulator as the only spawn source.
  run.swarms.clear();
  run.nextElite = 1e9;
  run.kingSpawned = run.warlordSpawned = true;
}

TEST(Director, FirstStepBringsSixSlimesOnTheDefaultRectangle) {
  RunHarness h;
  // The state is saved so drawsBetween can count every draw the step consumes.
  const std::uint32_t before = h->rng.state();
  // The fresh run's accumulator already holds six whole spawns; after they are taken, only the
  // rate at minute 0 times the tiny step, 0.7 x 1e-6, remains.
  director(*h, 1e-6);
  ASSERT_EQ(h->enemies.size(), 6u);
  for (const Enemy& e : h->enemies) {
    EXPECT_TRUE(e.alive);
    EXPECT_EQ(e.kind, EnemyKind::Slime);
    EXPECT_EQ(e.tint, 0);
    EXPECT_EQ(e.hp, 12);
    EXPECT_TRUE(onSpawnRectangle(*h, e.x, e.y)) << e.x << "," << e.y;  // half sizes 440 by 350
  }
  EXPECT_EQ(drawsBetween(before, h->rng.state()), 30u);  // kind, place and three per spawn
  EXPECT_NEAR(h->spawnAcc, 0.7e-6, 1e-12);
}

TEST(Director, EdgePointWalksThePerimeterClockwiseFromTheTopLeft) {
  struct Case {
    double draw, extra, ox, oy;
  };
  // With extra 0 the half sizes are 440 and 350, so u = draw x 1580.
  for (const Case c : {Case{0.1, 0, -124, -350}, Case{0.4, 0, 440, 34}, Case{0.7, 0, -192, 350},
                       Case{0.9, 0, -440, -34}, Case{0.1, 60, -136, -410}}) {
    RunHarness h;
    h->px = 1000;
    h->py = -500;
    // The forced draw lies in a window 1e-5 wide just above c.draw, which moves the point by at
    // most 3640 x 1e-5, about 0.036; that is why the tolerance below is 0.05.
    h->rng = SeededRandom(seedWithDraw(0, c.draw, c.draw + 1e-5));
    const Point p = edgePoint(*h, c.extra);
    EXPECT_NEAR(p.x - 1000, c.ox, 0.05) << c.draw;
    EXPECT_NEAR(p.y + 500, c.oy, 0.05) << c.draw;
    EXPECT_TRUE(onSpawnRectangle(*h, p.x, p.y, c.extra)) << c.draw;
  }
}

TEST(Director, PickKindReadsTheMinuteBands) {
  struct Case {
    double t, bound;
    bool below;  // the draw lies just below the bound, else at or just above it
    EnemyKind kind;
    int tint;
  };
  using K = EnemyKind;
  // Before minute 1 every draw gives a plain slime; in each later band a draw exactly at a bound
  // already belongs to the next kind, so each pair of cases brackets one bound from both sides.
  const Case cases[] = {
      {59.9, 1, true, K::Slime, 0},   {59.9, 0, false, K::Slime, 0},  {60, 0.7, true, K::Slime, 0},
      {60, 0.7, false, K::Bat, 0},    {120, 0.45, true, K::Slime, 1}, {120, 0.45, false, K::Bat, 0},
      {120, 0.8, true, K::Bat, 0},    {120, 0.8, false, K::Imp, 0},   {210, 0.35, true, K::Imp, 0},
      {210, 0.35, false, K::Wisp, 0}, {210, 0.65, true, K::Wisp, 0},  {210, 0.65, false, K::Slime, 1},
      {210, 0.9, true, K::Slime, 1},  {210, 0.9, false, K::Golem, 0}, {300, 0.3, true, K::Imp, 0},
      {300, 0.3, false, K::Slime, 2}, {300, 0.55, true, K::Slime, 2}, {300, 0.55, false, K::Wisp, 0},
      {300, 0.8, true, K::Wisp, 0},   {300, 0.8, false, K::Golem, 0}, {420, 0.25, true, K::Slime, 3},
      {420, 0.25, false, K::Imp, 0},  {420, 0.5, true, K::Imp, 0},    {420, 0.5, false, K::Wisp, 0},
      {420, 0.7, true, K::Wisp, 0},   {420, 0.7, false, K::Bat, 0},   {420, 0.85, true, K::Bat, 0},
      {420, 0.85, false, K::Golem, 0},
  };
  for (const Case& c : cases) {
    RunHarness h;
    h->t = c.t;
    // Starting the window 1e-5 below the bound keeps the whole window strictly under it.
    const double lo = c.below ? c.bound - 1e-5 : c.bound;
    h->rng = SeededRandom(seedWithDraw(0, lo, lo + 1e-5));
    const std::uint32_t before = h->rng.state();
    const KindChoice k = pickKind(*h);
    EXPECT_EQ(k.kind, c.kind) << "t " << c.t << " draw near " << c.bound << (c.below ? " below" : " at");
    EXPECT_EQ(k.tint, c.tint) << "t " << c.t << " draw near " << c.bound;
    // Exactly one draw is taken in every band, including the single-kind band before 60 s.
    EXPECT_EQ(drawsBetween(before, h->rng.state()), 1u);
  }
}

TEST(Director, SpawnRateGrowsWithMinutesAndDropsAtTen) {
  struct Case {
    double t, rate;
  };
  // The rate jumps down to 4 at 600 s and stays there, as the 900 s case confirms.
  for (const Case c : {Case{0, 0.7}, Case{60, 1.75}, Case{300, 7.8041}, Case{599.999, 17.6868}, Case{600, 4},
                       Case{900, 4}}) {
    RunHarness h;
    steadyOnly(*h);
    h->t = c.t;
    // With the accumulator zeroed, its value after one step is the whole gain, so dividing by dt
    // gives the rate per second.
    h->spawnAcc = 0;
    director(*h, 0.01);
    EXPECT_NEAR(h->spawnAcc / 0.01, c.rate, 1e-4) << c.t;
    // Even the largest rate, 17.6868 x 0.01, stays below one whole spawn, so no enemy is made.
    EXPECT_TRUE(h->enemies.empty());
  }
}

TEST(Spawn, StatisticsScaleWithTimeTintRankAndDaily) {
  struct Case {
    const char* name;
    EnemyKind kind;
    double t;
    int tint;
    bool elite, daily;
    double hp, dmg, xp, r, mass, scale;
  };
  using K = EnemyKind;
  // The daily flag raises an ordinary slime's hp by a tenth, 12 to 13.2, but leaves the King Slime
  // at 2880; xp rises by 0.5 per tint step, and the elite imp grows to scale 1.6.
  const Case cases[] = {
      {"slime 0:00", K::Slime, 0, 0, false, false, 12, 6, 1, 15, 1, 1},
      {"tint-1 slime 5:00", K::Slime, 300, 1, false, false, 45.76995, 8.7, 1.5, 15, 1, 1},
      {"tint-3 slime 7:00", K::Slime, 420, 3, false, false, 91.51069, 9.78, 2.5, 15, 1, 1},
      {"King Slime 5:00", K::KingSlime, 300, 0, false, false, 2880, 23, 60, 54, 30, 1},
      {"Warlord 10:00", K::Warlord, 600, 0, false, false, 9240, 31.2, 0, 62, 40, 1},
      {"imp elite 1:30", K::Imp, 90, 0, true, false, 343.16696, 15.3225, 16, 24, 3.6, 1.6},
      {"daily slime 0:00", K::Slime, 0, 0, false, true, 13.2, 6, 1, 15, 1, 1},
      {"daily King Slime 5:00", K::KingSlime, 300, 0, false, true, 2880, 23, 60, 54, 30, 1},
  };
  for (const Case& c : cases) {
    RunHarness h("kael", 7, {}, c.daily);
    h->t = c.t;
    const int i = spawn(*h, c.kind, 10, 20, {c.elite, c.tint});
    ASSERT_NE(i, NO_ENEMY) << c.name;
    const Enemy& e = h->enemies[i];
    const EnemyKindRow& base = kindRow(c.kind);
    EXPECT_NEAR(e.hp, c.hp, 1e-4) << c.name;
    EXPECT_EQ(e.maxHp, e.hp) << c.name;
    EXPECT_NEAR(e.dmg, c.dmg, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(e.xp, c.xp) << c.name;
    EXPECT_DOUBLE_EQ(e.r, c.r) << c.name;
    EXPECT_DOUBLE_EQ(e.mass, c.mass) << c.name;
    EXPECT_EQ(e.scale, c.scale) << c.name;
    EXPECT_EQ(e.elite, c.elite) << c.name;
    EXPECT_EQ(e.boss, isBossKind(c.kind)) << c.name;
    // Speed is the table value times a random factor in [0.92, 1.08), with elites slowed to 0.9 of
    // the table first.
    const double table = base.speed * (c.elite ? 0.9 : 1);
    EXPECT_GE(e.speed, table * 0.92) << c.name;
    EXPECT_LT(e.speed, table * 1.08) << c.name;
  }
}

TEST(Spawn, RevivedRecordIsRefilledFromThreeDrawsInOrder) {
  RunHarness h;
  spawn(*h, EnemyKind::Slime, 0, 0);
  const int golem = spawn(*h, EnemyKind::Golem, 0, 0, {true, 0});
  Enemy& old = h->enemies[golem];
  old.alive = false;
  old.kx = old.ky = 50;
  old.flash = 0.1;
  old.contactCd = 0.4;
  old.orbitCd = old.haloCd = old.axeCd = 9;
  old.whirlId = 3;
  old.charge = old.chargeVx = old.chargeVy = 1;

  // A copy of the RNG predicts the three draws spawn will take without disturbing the run's own
  // generator.
  SeededRandom copy = h->rng;
  const double d1 = copy.next(), d2 = copy.next(), d3 = copy.next();
  h->t = 120;
  ASSERT_EQ(spawn(*h, EnemyKind::Bat, 5, 6, {false, 2}), golem);  // first dead record, no growth
  EXPECT_EQ(h->enemies.size(), 2u);
  EXPECT_EQ(h->rng.state(), copy.state());
  const Enemy& e = h->enemies[golem];
  EXPECT_TRUE(e.alive);
  EXPECT_EQ(e.kind, EnemyKind::Bat);
  EXPECT_EQ(e.x, 5);
  EXPECT_EQ(e.y, 6);
  // Exact equality holds only if spawn evaluates the same expressions in the same draw order:
  // speed first, then anim, then ai.
  EXPECT_EQ(e.speed, 92 * (0.92 + 0.16 * d1));
  EXPECT_EQ(e.anim, 10 * d2);
  EXPECT_EQ(e.ai, 2 + 2 * d3);
  EXPECT_EQ(e.tint, 2);
  EXPECT_DOUBLE_EQ(e.xp, 2);
  EXPECT_FALSE(e.elite);
  EXPECT_EQ(e.scale, 1);
  EXPECT_EQ(e.r, 12);
  // Every per-life field the dead golem carried is reset, so a revived record starts like a
  // freshly grown one.
  EXPECT_EQ(e.kx, 0);
  EXPECT_EQ(e.ky, 0);
  EXPECT_EQ(e.flash, 0);
  EXPECT_EQ(e.contactCd, 0);
  EXPECT_EQ(e.orbitCd, 0);
  EXPECT_EQ(e.haloCd, 0);
  EXPECT_EQ(e.axeCd, 0);
  EXPECT_EQ(e.whirlId, -1);
  EXPECT_EQ(e.charge, 0);
  EXPECT_EQ(e.chargeVx, 0);
  EXPECT_EQ(e.chargeVy, 0);
}

TEST(Spawn, PoolCapRefusesOnlyOrdinarySpawnsAndWithoutDraws) {
  RunHarness h;
  // Ordinary spawns fill a fresh pool in index order up to 460 records.
  for (int i = 0; i < 460; ++i) ASSERT_EQ(spawn(*h, EnemyKind::Slime, 0, 0), i);

  std::uint32_t before = h->rng.state();
  // Refusals at the cap return before any draw, as the unchanged state below confirms.
  EXPECT_EQ(spawn(*h, EnemyKind::Slime, 0, 0), NO_ENEMY);
  EXPECT_EQ(spawn(*h, EnemyKind::Bat, 0, 0, {false, 1}), NO_ENEMY);
  EXPECT_EQ(h->rng.state(), before);
  // Elites and bosses ignore the cap and grow the pool past 460.
  EXPECT_EQ(spawn(*h, EnemyKind::Imp, 0, 0, {true, 0}), 460);
  EXPECT_EQ(spawn(*h, EnemyKind::KingSlime, 0, 0), 461);
  EXPECT_EQ(spawn(*h, EnemyKind::Warlord, 0, 0), 462);
  EXPECT_EQ(h->enemies.size(), 463u);

  // Dead records are revived first, in pool order, also beyond the 460th place.
  h->enemies[461].alive = false;
  h->enemies[3].alive = false;
  // The lowest-index dead record is reused first; index 461 lies above the cap yet is still
  // reused, and only growth is refused, as the next call shows.
  EXPECT_EQ(spawn(*h, EnemyKind::Slime, 0, 0), 3);
  EXPECT_EQ(spawn(*h, EnemyKind::Slime, 0, 0), 461);
  EXPECT_EQ(spawn(*h, EnemyKind::Slime, 0, 0), NO_ENEMY);
  EXPECT_EQ(h->enemies.size(), 463u);

  // A refused steady spawn still takes its kind and place draws.
  steadyOnly(*h);
  h->spawnAcc = 2;
  before = h->rng.state();
  // An accumulator of 2 gives two steady attempts; each still takes its kind and place draws, 2 x
  // 2 = 4, although spawn refuses both.
  director(*h, 1e-9);
  EXPECT_EQ(drawsBetween(before, h->rng.state()), 4u);
  // The accumulator is spent even when the spawns are refused.
  EXPECT_LT(h->spawnAcc, 1);

  // A refused swarm draws nothing and still announces itself.
  h->swarms = {0};
  before = h->rng.state();
  director(*h, 0);
  EXPECT_EQ(drawsBetween(before, h->rng.state()), 0u);
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"toast:A swarm closes in!|null"}));
  EXPECT_EQ(h->enemies.size(), 463u);
}

TEST(Director, SwarmIsARingAroundTheHeroStartingToItsRight) {
  RunHarness h;
  h->viewW = 1600;
  h->viewH = 900;
  h->px = 100;
  h->py = -50;
  h->t = 330;
  h->spawnAcc = 0;
  steadyOnly(*h);
  // Two swarms are due at once, but a step launches only the first.
  h->swarms = {330, 330};
  director(*h, 0);
  ASSERT_EQ(h->enemies.size(), 38u);  // 22 + floor(3 x 5.5)
  EXPECT_EQ(h->swarms, (std::vector<double>{330}));  // one swarm per step
  for (int i = 0; i < 38; ++i) {
    const Enemy& e = h->enemies[i];
    // Wisps are placed at equal angles starting at angle 0, straight right of the hero, on a ring
    // of radius 830 for this 1600 by 900 view.
    const double a = static_cast<double>(i) / 38 * FULL_TURN;
    EXPECT_EQ(e.kind, EnemyKind::Wisp);
    EXPECT_FALSE(e.elite);
    EXPECT_EQ(e.tint, 0);
    EXPECT_NEAR(e.x, 100 + std::cos(a) * 830, 1e-9) << i;
    EXPECT_NEAR(e.y, -50 + std::sin(a) * 830, 1e-9) << i;
  }
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"toast:A swarm closes in!|null"}));
}

// Records the run clock at each swarm request and arrival; run must be set before the director
// calls back, and the third swarm argument is ignored.
struct ScheduleLog final : DirectorObserver {
  const Run* run = nullptr;
  struct Swarm {
    double t;
    EnemyKind kind;
    int requested;
  };
  std::vector<Swarm> swarms;
  std::vector<std::pair<double, int>> arrivals;
  void swarm(EnemyKind kind, int requested, int) override { swarms.push_back({run->t, kind, requested}); }
  void arrival(int enemy) override { arrivals.push_back({run->t, enemy}); }
};

// A clock set absurdly far asks for a ring far larger than the pool: the
// request stays a defined number and the ring stops at the cap.
TEST(Director, ASwarmAtAnAbsurdClockStopsAtThePoolCap) {
  RunHarness h;
  ScheduleLog log;
  log.run = h.run.get();
  h->observer = &log;
  steadyOnly(*h);
  h->swarms = {0};
  h->t = 1e300;
  director(*h, 0);
  ASSERT_EQ(log.swarms.size(), 1u);
  EXPECT_EQ(log.swarms[0].kind, EnemyKind::Wisp);
  // The count, 22 plus a minute term, holds that term at 1000000000 instead of letting 3 x
  // 1e300/60 overflow the int.
  EXPECT_EQ(log.swarms[0].requested, 1000000022);
  // A fresh pool of wisp spawns stops at the 460 ordinary records.
  EXPECT_EQ(h->enemies.size(), 460u);
}

TEST(Director, TenMinuteScheduleOfSwarmsElitesAndBosses) {
  RunHarness h;
  ScheduleLog log;
  log.run = h.run.get();
  h->observer = &log;
  const double dt = 1.0 / 30;
  std::vector<std::pair<double, std::string>> events;
  while (h->t < 640) {
    // The clock advances before the director runs, so each event lands in the first step whose t
    // reaches its scheduled time, which gives the [time, time + dt) checks below.
    h->t += dt;
    const std::size_t before = h.events.log.size();
    director(*h, dt);
    for (std::size_t i = before; i < h.events.log.size(); ++i) events.push_back({h->t, h.events.log[i]});
  }

  const double swarmAt[] = {55, 175, 330, 470};
  // Counts follow 22 + floor(3 x minutes): at 55 s, 22 + floor(2.75) = 24; at 470 s, 22 +
  // floor(23.5) = 45.
  const int swarmCount[] = {24, 30, 38, 45};
  ASSERT_EQ(log.swarms.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(log.swarms[i].t, swarmAt[i]);
    EXPECT_LT(log.swarms[i].t, swarmAt[i] + dt);
    EXPECT_EQ(log.swarms[i].kind, i < 2 ? EnemyKind::Bat : EnemyKind::Wisp);
    EXPECT_EQ(log.swarms[i].requested, swarmCount[i]);
  }

  std::vector<std::pair<double, int>> elites;
  std::vector<std::pair<double, int>> bosses;
  // Arrivals are split by the boss flag, so elites and bosses each keep their arrival order.
  for (const auto& a : log.arrivals) (h->enemies[a.second].boss ? bosses : elites).push_back(a);
  ASSERT_EQ(elites.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const Enemy& e = h->enemies[elites[i].second];
    // Elites come every 60 s from 1:30, nine of them by 9:30, imps for the first three and golems
    // after.
    EXPECT_GE(elites[i].first, 90 + 60 * i);
    EXPECT_LT(elites[i].first, 90 + 60 * i + dt);
    EXPECT_TRUE(e.elite);
    EXPECT_EQ(e.kind, i < 3 ? EnemyKind::Imp : EnemyKind::Golem) << i;
  }

  ASSERT_EQ(bosses.size(), 2u);
  const int king = bosses[0].second;
  const int warlord = bosses[1].second;
  EXPECT_EQ(h->enemies[king].kind, EnemyKind::KingSlime);
  EXPECT_GE(bosses[0].first, 300);
  EXPECT_LT(bosses[0].first, 300 + dt);
  // Bosses appear on the spawn rectangle widened by 60 for the King and 80 for the Warlord.
  EXPECT_TRUE(onSpawnRectangle(*h, h->enemies[king].x, h->enemies[king].y, 60));
  EXPECT_EQ(h->enemies[warlord].kind, EnemyKind::Warlord);
  EXPECT_GE(bosses[1].first, 600);
  EXPECT_LT(bosses[1].first, 600 + dt);
  EXPECT_TRUE(onSpawnRectangle(*h, h->enemies[warlord].x, h->enemies[warlord].y, 80));
  EXPECT_TRUE(h->enemies[king].alive);
  EXPECT_EQ(h->bossRef, warlord);  // the bar follows the Warlord; the King fights on
  EXPECT_EQ(h.sound.count(Sfx::Boss), 2);

  const std::string swarmToast = "toast:A swarm closes in!|null";
  const std::string eliteToast = "toast:An elite has appeared. It carries a chest!|chest";
  int swarmToasts = 0, eliteToasts = 0;
  for (const auto& [t, text] : events) {
    swarmToasts += text == swarmToast;
    eliteToasts += text == eliteToast;
  }
  EXPECT_EQ(swarmToasts, 4);
  EXPECT_EQ(eliteToasts, 9);
  // 5:30 brings a swarm and an elite in one step, the swarm announced first.
  std::vector<std::string> at330;
  for (const auto& [t, text] : events) {
    if (t >= 330 && t < 330 + dt) at330.push_back(text);
  }
  EXPECT_EQ(at330, (std::vector<std::string>{swarmToast, eliteToast}));
  std::vector<std::string> bossEvents;
  for (const auto& [t, text] : events) {
    // rfind with position 0 matches only at the start, so this keeps events whose text begins with
    // the boss prefix.
    if (text.rfind("boss:", 0) == 0) bossEvents.push_back(text);
  }
  EXPECT_EQ(bossEvents, (std::vector<std::string>{"boss:King Slime", "boss:The Hollow Warlord"}));
}

}  // namespace
}  // namespace orvalith
