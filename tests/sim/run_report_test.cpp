/*
 * Tests that hits, kills and hurts reach the run's tally and that reportOf turns that tally into
 * weapon lines and a timeline. damage() and hurt() credit the tally as they go, tallyStep()
 * samples the run into timeline points, and reportOf() reads the tally together with the carried
 * weapons. The last test plays two identical runs and then clears one run's tally, which shows the
 * digest ignores the tally.
 */
#include "sim/run_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "run_fixture.h"
#include "sim/digest.h"

namespace orvalith {
namespace {

using testing::RunHarness;

// damage() with a WeaponId charges that weapon with the hp actually lost. The test therefore
// measures the loss instead of expecting the raw 1.
TEST(RunReport, HitsKillsAndHurtsAreCreditedWhereTheyCameFrom) {
  RunHarness h;
  orvalith::Run& run = *h;
  const int slime = spawn(run, EnemyKind::Slime, 40, 0, {});
  const double full = run.enemies[slime].hp;
  damage(run, slime, 1, 0, 0, "#fff", WeaponId::Knives);
  const double lost = full - run.enemies[slime].hp;  // a crit doubles it
  EXPECT_EQ(run.tally.weapons[static_cast<int>(WeaponId::Knives)].damage, lost);
  damage(run, slime, 500, 0, 0, "#fff", WeaponId::Knives);
  EXPECT_EQ(run.tally.weapons[static_cast<int>(WeaponId::Knives)].kills, 1);

  // What no weapon did (a Second Wind's blast) kills without credit.
  const int bat = spawn(run, EnemyKind::Bat, -40, 0, {});
  // With no weapon argument the kill still raises run.kills, but the per-weapon kill counts stay
  // at the one kill the knives made.
  damage(run, bat, 9999);
  EXPECT_EQ(run.kills, 2);
  int credited = 0;
  for (const WeaponTally& w : run.tally.weapons) credited += w.kills;
  EXPECT_EQ(credited, 1);

  // The hero is charged what a hit took after armour (at least 1).
  run.stats.armor = 3;
  // With armour 3, the 10-point hit charges 7. The 2-point hit would charge -1, so it is raised to
  // 1, which makes the total 8.
  hurt(run, 10);
  hurt(run, 2);
  EXPECT_EQ(run.tally.taken, 7 + 1);
}

TEST(RunReport, EveryWeaponCarriedIsListedByDamageWithItsShare) {
  RunHarness h("kael");  // blades
  orvalith::Run& run = *h;
  // Adding Storm twice gives it level 2, which the report shows in its first line.
  run.addWeapon(WeaponId::Storm);
  run.addWeapon(WeaponId::Storm);
  run.addWeapon(WeaponId::Halo);
  run.addWeapon(WeaponId::Axe);
  const auto set = [&](WeaponId id, double damage, int kills) {
    run.tally.weapons[static_cast<int>(id)] = {damage, kills};
  };
  set(WeaponId::Blades, 100, 4);
  set(WeaponId::Storm, 300, 9);
  set(WeaponId::Halo, 100, 2);   // ties with the blades, taken later
  set(WeaponId::Knives, 50, 1);  // not carried: no line
  // Storm leads with 300. Blades and Halo tie at 100, and the blades come first because they were
  // carried first. Axe is last with 0. Knives were never carried, so their 50 gets no line and is
  // left out of dealt: 100 + 300 + 100 = 500, and Storm's share is 300 / 500 = 0.6.
  const RunReport r = reportOf(run);
  ASSERT_EQ(r.weaponCount, 4);
  const WeaponId order[] = {WeaponId::Storm, WeaponId::Blades, WeaponId::Halo, WeaponId::Axe};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.weapons[i].id, order[i]) << i;
  EXPECT_EQ(r.weapons[0].level, 2);
  EXPECT_EQ(r.weapons[0].kills, 9);
  EXPECT_EQ(r.dealt, 500);
  EXPECT_DOUBLE_EQ(r.weapons[0].share, 0.6);
  EXPECT_EQ(r.weapons[3].damage, 0);
  EXPECT_EQ(r.weapons[3].share, 0);
  EXPECT_EQ(r.top(), WeaponId::Storm);

  // A fresh run has dealt nothing, so the report has no top weapon and every share is 0.
  RunHarness fresh;
  EXPECT_EQ(reportOf(*fresh).top(), std::nullopt);  // nothing dealt yet
  EXPECT_EQ(reportOf(*fresh).weapons[0].share, 0);
}

// Each length is stepped at 30 frames a second. The timeline must start at t 0 and level 1, end at
// the run's last state, stay within TIMELINE_CAPACITY + 1 points, and never leave a gap wider than
// the tally's interval plus one frame.
TEST(RunReport, TheTimelineSpansAnyLengthInFixedRoomAndMarksTheBosses) {
  for (const double length : {3.0, 200.0, 700.0, 3600.0}) {
    SCOPED_TRACE(length);
    RunHarness h;
    orvalith::Run& run = *h;
    const double dt = 1.0 / 30;
    for (int n = 1; n * dt <= length; ++n) {
      run.t = n * dt;
      run.kills = n / 10;
      run.level = 1 + n / 900;
      run.kingSpawned = run.t >= 300;
      run.warlordSpawned = run.t >= 600;
      tallyStep(run);
    }
    const RunReport r = reportOf(run);
    ASSERT_LE(r.points, TIMELINE_CAPACITY + 1);
    EXPECT_EQ(r.timeline[0].t, 0);
    EXPECT_EQ(r.timeline[0].level, 1);
    const TimelinePoint& last = r.timeline[r.points - 1];
    EXPECT_EQ(last.t, run.t);
    EXPECT_EQ(last.kills, run.kills);
    for (int i = 1; i < r.points; ++i) {
      EXPECT_LT(r.timeline[i - 1].t, r.timeline[i].t);
      EXPECT_LE(r.timeline[i].t - r.timeline[i - 1].t, run.tally.interval + dt) << i;
    }
    EXPECT_GE(r.points, std::min(20.0, length / TIMELINE_FIRST_INTERVAL));
    // Each boss time is marked within one frame of the step where its flag turned on, and stays -1
    // when the run never got there.
    EXPECT_NEAR(r.kingAt, length >= 300 ? 300 : -1, dt);
    EXPECT_NEAR(r.warlordAt, length >= 600 ? 600 : -1, dt);
  }
}

TEST(RunReport, APlayedRunCreditsEveryKillToAWeaponAndLeavesTheDigestAlone) {
  RunHarness h("orin");
  RunHarness twin("orin");
  std::size_t answered = 0;
  for (int n = 0; n < 60 * 90 && !h->over; ++n) {
    const double a = n * 0.01;
    for (orvalith::Run* run : {h.run.get(), twin.run.get()}) run->update(1.0 / 60, std::cos(a), std::sin(a));
    // Both take the first offer of every level-up list.
    while (h->pendingLevels > 0 && answered < h.events.offers.size()) {
      h->choose(h.events.offers[answered].items[0]);
      twin->choose(twin.events.offers[answered].items[0]);
      ++answered;
    }
  }
  const RunReport r = reportOf(*h);
  EXPECT_GT(r.weaponCount, 1);
  int kills = 0;
  double dealt = 0;
  for (const WeaponLine& line : r) {
    kills += line.kills;
    dealt += line.damage;
  }
  EXPECT_GT(h->kills, 50);
  // In actual play every kill comes from some weapon, so the weapon lines add up to run.kills.
  EXPECT_EQ(kills, h->kills);
  EXPECT_EQ(dealt, r.dealt);
  EXPECT_GT(r.taken, 0);

  // The tally is no part of the state a replay checks.
  twin->tally = RunTally{};
  EXPECT_EQ(digest(*twin), digest(*h));
}

}  // namespace
}  // namespace orvalith
