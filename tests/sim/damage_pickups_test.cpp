/*
 * Exercises combat and pickup rules on a Run built by RunHarness: damage and kill, drops and gem
 * merging, pickup pull and collection, and the effect of each pickup kind. Many tests steer the fx
 * random stream so its next draw lands in a chosen interval, then count draws with drawsBetween.
 * This makes the number and order of fx draws in damage, kill and drop part of what is checked.
 * The harness records sounds and emitted events so tests can compare them as lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace orvalith {
namespace {

using testing::drawsBetween;
using testing::putPickup;
using testing::RunHarness;
using testing::seedWithDraw;

// Returns the index of the spawned enemy; tests pass options as {elite, tint}.
int put(RunHarness& h, EnemyKind kind, double x, double y, SpawnOptions opt = {}) {
  return spawn(*h, kind, x, y, opt);
}

// Past the particle cap a burst is dropped without draws, which leaves the
// loot rolls as the only fx draws of a kill.
void muteBursts(Run& run) { run.particles.assign(601, Particle{0, 0, 0, 0, 100, 0.8, "#fff", 4, 380, 2.5}); }

// The next fx draw lands in [lo, hi).
void steerFx(Run& run, double lo, double hi) { run.fx = SeededRandom(seedWithDraw(0, lo, hi)); }

// Builds Forge levels with a single upgrade set, indexed by its ForgeId value.
ForgeLevels forgeWith(ForgeId id, double level) {
  ForgeLevels f{};
  f[static_cast<int>(id)] = level;
  return f;
}

// A dead slime keeps its 12 hp and its knockback, takes no fx draw, and plays and shows nothing.
TEST(Damage, DeadEnemyIsLeftAlone) {
  RunHarness h;
  const int e = put(h, EnemyKind::Slime, 0, 0);
  h->enemies[e].alive = false;
  const std::uint32_t before = h->fx.state();
  damage(*h, e, 10, 100, 100);
  EXPECT_EQ(h->enemies[e].hp, 12);
  EXPECT_EQ(h->enemies[e].kx, 0);
  EXPECT_EQ(h->fx.state(), before);
  EXPECT_TRUE(h.sound.played.empty());
  EXPECT_TRUE(h->texts.empty());
}

// A hit of 10 on a golem with damage factor 1.5 loses 15, or 30 on a critical roll below 0.08.
// With numbers on the hit takes two fx draws; with numbers off it takes one and shows no text.
TEST(Damage, CriticalRollNumbersAndTheirDraws) {
  struct Case {
    const char* name;
    bool elite, numbers;
    double lo, hi;
    double lost;
    const char* label;
    const char* color;
    double size, life;
    unsigned draws;
  };
  // An elite's number lives 0.8 like a critical one but keeps the ordinary colour and size.
  const Case cases[] = {
      {"crit just below 0.08", false, true, 0.0799, 0.08, 30, "30!", "#ffe14d", 19, 0.8, 2},
      {"no crit from 0.08", false, true, 0.08, 0.0801, 15, "15", "#bdefff", 14, 0.5, 2},
      {"elite numbers are important", true, true, 0.5, 1, 15, "15", "#bdefff", 14, 0.8, 2},
      {"numbers off", false, false, 0.5, 1, 15, nullptr, nullptr, 0, 0, 1},
  };
  for (const Case& c : cases) {
    RunHarness h;
    h.settings.numbers = c.numbers;
    h->stats.dmg = 1.5;
    const int g = put(h, EnemyKind::Golem, 100, 50, {c.elite, 0});
    const Enemy& e = h->enemies[g];
    const double hp0 = e.hp;
    steerFx(*h, c.lo, c.hi);
    const std::uint32_t before = h->fx.state();
    damage(*h, g, 10, 0, 0, "#bdefff");
    EXPECT_DOUBLE_EQ(hp0 - e.hp, c.lost) << c.name;
    EXPECT_EQ(e.flash, 0.1) << c.name;
    EXPECT_EQ(drawsBetween(before, h->fx.state()), c.draws) << c.name;
    EXPECT_EQ(h.sound.count(Sfx::Hit), 1) << c.name;
    if (!c.label) {
      EXPECT_TRUE(h->texts.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(h->texts.size(), 1u) << c.name;
    const FloatingText& t = h->texts[0];
    EXPECT_EQ(t.text(), c.label) << c.name;
    EXPECT_STREQ(t.color, c.color) << c.name;
    EXPECT_EQ(t.size, c.size) << c.name;
    EXPECT_EQ(t.life, c.life) << c.name;
    // The text's x stays within 9 of the enemy's x of 100.
    EXPECT_GE(t.x, 91) << c.name;
    EXPECT_LT(t.x, 109) << c.name;
    // The text sits 6 above the enemy's scaled radius.
    EXPECT_DOUBLE_EQ(t.y, 50 - e.r * e.scale - 6) << c.name;
  }
}

TEST(Damage, NumbersOfAnySizeAreWrittenWithoutAnIntegerConversion) {
  // Damage, heals and hurts beyond every integer type (a damaged save can
  // bring such Forge levels): written as a script writes them, within the
  // text's 24 characters.
  struct Case {
    double dmg;  // the hero's damage factor; the hit is 10
    const char* label;
  };
  // The hit is 10 × dmg, so 1e18 prints as twenty digits while 1e20 gives 1e21, which prints in
  // exponent form.
  for (const Case c : {Case{1.5, "15"}, Case{1e18, "10000000000000000000"}, Case{1e20, "1e+21"},
                       Case{1.2345678901234567e300, "1.2345678901234568e+301"}, Case{INFINITY, "Infinity"},
                       Case{NAN, "NaN"}}) {
    SCOPED_TRACE(c.label);
    RunHarness h;
    h->stats.dmg = c.dmg;
    const int g = put(h, EnemyKind::Golem, 100, 50);
    steerFx(*h, 0.5, 1);  // no critical hit
    damage(*h, g, 10, 0, 0, "#bdefff");
    ASSERT_EQ(h->texts.size(), 1u);
    EXPECT_EQ(h->texts[0].text(), c.label);
  }

  // Heal and hurt texts use the same formatting with a sign prefix.
  RunHarness heal;
  heal->maxHp = 1e300;
  heal->heal(1e300);
  RunHarness hit;
  hurt(*hit, 1e300);
  ASSERT_EQ(heal->texts.size(), 1u);
  ASSERT_EQ(hit->texts.size(), 1u);
  EXPECT_EQ(heal->texts[0].text(), "+1e+300");
  EXPECT_EQ(hit->texts[0].text(), "-1e+300");
}

TEST(Damage, KnockbackIsDividedByMass) {
  struct Case {
    EnemyKind kind;
    bool elite;
    double kx;
  };
  // The expected knockback is the push of 220 divided by mass: 220 / 55 gives a golem mass of 4, a
  // bat's is 0.6, and an elite golem's is 12.
  for (const Case c : {Case{EnemyKind::Golem, false, 55}, Case{EnemyKind::Bat, false, 220 / 0.6},
                       Case{EnemyKind::Golem, true, 220.0 / 12}}) {
    RunHarness h;
    const int e = put(h, c.kind, 0, 0, {c.elite, 0});
    h->enemies[e].kx = 1;
    damage(*h, e, 0.001, 220, -110);
    // Knockback adds to the existing kx of 1, and ky gets -110 over the same mass, which is -kx/2.
    EXPECT_DOUBLE_EQ(h->enemies[e].kx, 1 + c.kx);
    EXPECT_DOUBLE_EQ(h->enemies[e].ky, -c.kx / 2);
  }
}

TEST(Damage, HealthReachingExactlyZeroKills) {
  // The slime has 12 hp: 12 leaves exactly zero and kills, while 11.999 leaves 0.001 and does not.
  for (const double amount : {12.0, 11.999}) {
    RunHarness h;
    const int e = put(h, EnemyKind::Slime, 0, 0);
    steerFx(*h, 0.5, 1);
    damage(*h, e, amount);
    const bool killed = amount == 12;
    EXPECT_EQ(h->enemies[e].alive, !killed) << amount;
    EXPECT_EQ(h->kills, killed ? 1 : 0);
    EXPECT_EQ(h.sound.count(Sfx::Kill), killed ? 1 : 0);
  }
}

TEST(Kill, BurstColourAndSizeByKindAndRank) {
  struct Case {
    EnemyKind kind;
    int tint;
    bool elite;
    const char* color;
    std::size_t count;
  };
  using K = EnemyKind;
  // A slime's tint picks its burst colour. Elites burst 24 particles, bosses 60 and the rest 7.
  const Case cases[] = {
      {K::Slime, 0, false, "#7cf0a8", 7}, {K::Slime, 1, false, "#b48cff", 7}, {K::Slime, 2, false, "#ffb36b", 7},
      {K::Slime, 3, false, "#7ef0ff", 7}, {K::Bat, 0, false, "#a07bff", 7},   {K::Imp, 0, true, "#ff8a5b", 24},
      {K::Wisp, 0, false, "#bdefff", 7},  {K::Golem, 0, true, "#a9b0d4", 24}, {K::KingSlime, 0, false, "#f3c86b", 60},
      {K::Warlord, 0, false, "#f3c86b", 60},
  };
  for (const Case& c : cases) {
    RunHarness h;
    const int e = put(h, c.kind, 10, 100, {c.elite, c.tint});
    kill(*h, e);
    ASSERT_EQ(h->particles.size(), c.count) << kindRow(c.kind).kind;
    EXPECT_STREQ(h->particles[0].color, c.color) << kindRow(c.kind).kind << " tint " << c.tint;
    EXPECT_EQ(h->particles[0].x, 10);
    // The burst starts 0.6 of the radius above the enemy's centre.
    EXPECT_DOUBLE_EQ(h->particles[0].y, 100 - 0.6 * h->enemies[e].r);
  }
}

TEST(Kill, OrdinaryDropRollThresholds) {
  struct Case {
    double lo;
    int kind;  // a PickupKind, or -1 for nothing
  };
  const int coin = static_cast<int>(PickupKind::Coin), heart = static_cast<int>(PickupKind::Heart),
            magnet = static_cast<int>(PickupKind::Magnet);
  // Each case steers the roll into [lo, lo + 1e-4). Below 0.05 drops a coin, 0.05 up to 0.054 a
  // heart, 0.054 up to 0.0562 a magnet, and anything higher nothing.
  for (const Case c : {Case{0.0499, coin}, Case{0.05, heart}, Case{0.0539, heart}, Case{0.054, magnet},
                       Case{0.0561, magnet}, Case{0.0562, -1}, Case{0.9, -1}}) {
    RunHarness h;
    muteBursts(*h);
    const int e = put(h, EnemyKind::Bat, 30, 40);
    h->enemies[e].xp = 0;  // no gem, so the roll is the kill's first draw
    steerFx(*h, c.lo, c.lo + 1e-4);
    kill(*h, e);
    if (c.kind < 0) {
      EXPECT_TRUE(h->pickups.empty()) << c.lo;
      continue;
    }
    ASSERT_EQ(h->pickups.size(), 1u) << c.lo;
    const Pickup& p = h->pickups[0];
    EXPECT_EQ(static_cast<int>(p.kind), c.kind) << c.lo;
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    // Only coins carry a value, of 1.
    EXPECT_EQ(p.value, c.kind == coin ? 1 : 0);
  }
}

TEST(Kill, EliteDropsGemChestAndEightCoinsWithoutARoll) {
  RunHarness h;
  muteBursts(*h);
  const int e = put(h, EnemyKind::Imp, 200, 100, {true, 0});
  const std::uint32_t before = h->fx.state();
  kill(*h, e);
  EXPECT_EQ(h->kills, 1);
  // Each toss takes three draws, and each coin takes five, scattered within 30 of the kill.
  EXPECT_EQ(drawsBetween(before, h->fx.state()), 3u + 3u + 8u * 5u);  // tosses and coin scatter only
  ASSERT_EQ(h->pickups.size(), 10u);
  EXPECT_EQ(h->pickups[0].kind, PickupKind::Gem);
  // The elite imp's gem is worth 16 at tier 1, followed by a chest lying exactly at the kill spot.
  EXPECT_EQ(h->pickups[0].value, 16);
  EXPECT_EQ(h->pickups[0].tier, 1);
  EXPECT_EQ(h->pickups[1].kind, PickupKind::Chest);
  EXPECT_EQ(h->pickups[1].x, 200);
  EXPECT_EQ(h->pickups[1].y, 100);
  for (std::size_t i = 2; i < 10; ++i) {
    const Pickup& p = h->pickups[i];
    EXPECT_EQ(p.kind, PickupKind::Coin);
    EXPECT_EQ(p.value, 1);
    EXPECT_GE(p.x, 170);
    EXPECT_LT(p.x, 230);
    EXPECT_GE(p.y, 70);
    EXPECT_LT(p.y, 130);
  }
}

TEST(Kill, BossesShowerGemsAndCoins) {
  struct Case {
    EnemyKind kind;
    bool ownGemAndChest;
    std::vector<std::string> events;
  };
  // Both bosses send boss:null. The King Slime shows a toast, while the Warlord ends the run with
  // end:1 and sets over and won.
  const Case cases[] = {
      {EnemyKind::KingSlime, true, {"boss:null", "toast:King Slime defeated!|gold"}},
      {EnemyKind::Warlord, false, {"boss:null", "end:1"}},
  };
  for (const Case& c : cases) {
    RunHarness h;
    muteBursts(*h);
    const int b = put(h, c.kind, 500, -300);
    h->bossRef = b;
    const std::uint32_t before = h->fx.state();
    kill(*h, b);
    const char* name = kindRow(c.kind).kind;
    EXPECT_EQ(h->kills, 1) << name;
    EXPECT_EQ(h->shake, 14) << name;
    EXPECT_EQ(h->bossRef, NO_ENEMY) << name;
    EXPECT_EQ(h.events.log, c.events) << name;
    EXPECT_EQ(h->over, !c.ownGemAndChest) << name;
    EXPECT_EQ(h->won, !c.ownGemAndChest) << name;

    std::size_t i = 0;
    // Only the King Slime adds its own gem, worth 60 at tier 2, first and a chest last, around 12
    // gems of 12 within 60 and 25 coins of 2 within 70.
    if (c.ownGemAndChest) {
      EXPECT_EQ(h->pickups[i].kind, PickupKind::Gem);
      EXPECT_EQ(h->pickups[i].value, 60);
      EXPECT_EQ(h->pickups[i].tier, 2);
      ++i;
    }
    for (int k = 0; k < 12; ++k, ++i) {
      const Pickup& p = h->pickups[i];
      EXPECT_EQ(p.kind, PickupKind::Gem) << name << " " << i;
      EXPECT_EQ(p.value, 12);
      EXPECT_EQ(p.tier, 1);
      EXPECT_NEAR(p.x, 500, 60);
      EXPECT_NEAR(p.y, -300, 60);
    }
    for (int k = 0; k < 25; ++k, ++i) {
      const Pickup& p = h->pickups[i];
      EXPECT_EQ(p.kind, PickupKind::Coin) << name << " " << i;
      EXPECT_EQ(p.value, 2);
      EXPECT_NEAR(p.x, 500, 70);
      EXPECT_NEAR(p.y, -300, 70);
    }
    if (c.ownGemAndChest) {
      EXPECT_EQ(h->pickups[i].kind, PickupKind::Chest);
      EXPECT_EQ(h->pickups[i].x, 500);
      ++i;
    }
    EXPECT_EQ(h->pickups.size(), i) << name;
    // Scatter and toss only: a boss makes no ordinary drop roll.
    EXPECT_EQ(drawsBetween(before, h->fx.state()), 3 * i + 2 * (12 + 25)) << name;
  }
}

// With bossRef on the Warlord, killing the King Slime still hides the bar but leaves bossRef and
// the run as they are.
TEST(Kill, KingSlimeAfterTheWarlordArrivedHidesTheBarButKeepsItsTarget) {
  RunHarness h;
  const int king = put(h, EnemyKind::KingSlime, 0, 0);
  const int warlord = put(h, EnemyKind::Warlord, 900, 0);
  h->bossRef = warlord;
  kill(*h, king);
  EXPECT_EQ(h->bossRef, warlord);
  EXPECT_EQ(h.events.log.front(), "boss:null");
  EXPECT_FALSE(h->over);
}

// The hero dies before the Warlord in the same update, so the run stays lost, with one end:0 event
// and only the losing sound.
TEST(Kill, WarlordSlainInTheStepTheHeroDiedLeavesTheRunLost) {
  RunHarness h;
  h->addWeapon(WeaponId::Halo);  // burns at once, reaching 60 + the Warlord's 62
  const int slime = put(h, EnemyKind::Slime, 0, -20);
  const int warlord = put(h, EnemyKind::Warlord, 0, 100);
  // Zero speed keeps both enemies in place for the step.
  h->enemies[slime].speed = h->enemies[warlord].speed = 0;
  h->enemies[warlord].hp = 1;
  h->hp = 1;
  h->update(1.0 / 60, 0, 0);  // contact kills the hero, then the halo kills the Warlord
  EXPECT_FALSE(h->enemies[warlord].alive);
  EXPECT_TRUE(h->over);
  EXPECT_FALSE(h->won);
  std::vector<std::string> ends;
  for (const std::string& e : h.events.log) {
    if (e.rfind("end:", 0) == 0) ends.push_back(e);
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"end:0"}));
  EXPECT_EQ(h.sound.count(Sfx::Lose), 1);
  EXPECT_EQ(h.sound.count(Sfx::Win), 0);
}

// drop reuses index 1, the first dead record, rather than appending, and clears its pull.
TEST(Pickups, DropReusesTheFirstDeadRecordAndTossesIt) {
  RunHarness h;
  putPickup(*h, PickupKind::Coin, 0, 0, 1);
  putPickup(*h, PickupKind::Gem, 0, 0, 1).alive = false;
  putPickup(*h, PickupKind::Gem, 0, 0, 1).alive = false;
  // A copy of fx predicts the three draws drop will make.
  SeededRandom copy = h->fx;
  const double d1 = copy.next(), d2 = copy.next(), d3 = copy.next();
  drop(*h, PickupKind::Heart, 5, 6, 0);
  ASSERT_EQ(h->pickups.size(), 3u);
  const Pickup& p = h->pickups[1];
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(p.kind, PickupKind::Heart);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  EXPECT_FALSE(p.pull);
  // vx, vy and bob use one draw each in that order, and fx ends exactly where the copy does.
  EXPECT_EQ(p.vx, (d1 - 0.5) * 60);
  EXPECT_EQ(p.vy, -60 - d2 * 40);
  EXPECT_EQ(p.bob, d3 * 6);
  EXPECT_EQ(h->fx.state(), copy.state());
}

TEST(Pickups, GemsMergeOnceTheCountPassed380) {
  struct Lying {
    PickupKind kind;
    double value;
    bool pull;
  };
  struct Case {
    const char* name;
    int gemCount;
    std::vector<Lying> lying;
    std::size_t records;
    std::size_t target;
    double value;
    int tier;
  };
  const auto G = PickupKind::Gem;
  // A gemCount above 380 merges the new gem's value into the first gem that is not being pulled. A
  // merge makes no record and no draw, and the tier follows the total: 1 gives tier 0, 4 tier 1
  // and 20 tier 2. When every lying gem is pulled, a new gem is made instead.
  const Case cases[] = {
      {"380: new gem", 380, {{G, 3, false}}, 2, 1, 1, 0},
      {"381: merged to tier 1", 381, {{G, 3, false}}, 1, 0, 4, 1},
      {"first unpulled gem, tier 2", 381, {{PickupKind::Coin, 1, false}, {G, 5, true}, {G, 19, false}, {G, 2, false}},
       4, 2, 20, 2},
      {"every gem pulled: new gem", 381, {{G, 5, true}}, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    RunHarness h;
    for (const Lying& l : c.lying) putPickup(*h, l.kind, 0, 0, l.value, l.pull);
    h->gemCount = c.gemCount;
    const std::uint32_t before = h->fx.state();
    dropGem(*h, 40, 50, 1);
    ASSERT_EQ(h->pickups.size(), c.records) << c.name;
    // A merge is recognised by the record count staying the same.
    const bool merged = c.records == c.lying.size();
    EXPECT_EQ(drawsBetween(before, h->fx.state()), merged ? 0u : 3u) << c.name;
    EXPECT_EQ(h->pickups[c.target].value, c.value) << c.name;
    EXPECT_EQ(h->pickups[c.target].tier, c.tier) << c.name;
    EXPECT_EQ(h->pickups[c.target].x, merged ? 0 : 40) << c.name;  // merged experience stays where the gem lies
  }
}

// The gem starts at 95 with vx -100, so in 0.1 s it drifts to 85, inside the radius of 90.
TEST(Pickups, PullStartsAtTheUpdateAfterComingInRange) {
  RunHarness h;  // pickup radius 90
  Pickup& gem = putPickup(*h, PickupKind::Gem, 95, 0, 1);
  gem.vx = -100;
  updatePickups(*h, 0.1);
  EXPECT_TRUE(gem.pull);
  EXPECT_DOUBLE_EQ(gem.x, 85);  // drifted in, did not fly yet
  // bob grows by 4 per second: 0.1 s gives 0.4.
  EXPECT_DOUBLE_EQ(gem.bob, 0.4);
  EXPECT_EQ(h->gemCount, 1);

  // Pull speed rises as distance falls. At d ≈ 86.5 it is 520 + 200 / 0.4325 ≈ 982, so 0.01 s
  // moves about 9.8 straight toward that point.
  const double d = std::hypot(85.0, 16.0);  // to the point 16 above the hero
  const double speed = 520 + 200 / (d / 200);
  updatePickups(*h, 0.01);
  EXPECT_NEAR(std::hypot(gem.x - 85, gem.y), speed * 0.01, 1e-9);
  EXPECT_NEAR(std::hypot(gem.x, gem.y + 16), d - speed * 0.01, 1e-9);
  EXPECT_TRUE(gem.alive);
}

// Chests are pulled within 40, while at exactly 40 they are not. A coin at the same spot is not
// pulled with this magnet stat.
TEST(Pickups, ChestsArePulledWithin40WhateverTheRadius) {
  RunHarness h;
  h->stats.magnet = 10;
  putPickup(*h, PickupKind::Chest, 39, 0);
  putPickup(*h, PickupKind::Chest, 0, 40);
  putPickup(*h, PickupKind::Coin, 39, 0, 1);
  updatePickups(*h, 0);
  EXPECT_TRUE(h->pickups[0].pull);
  EXPECT_FALSE(h->pickups[1].pull);
  EXPECT_FALSE(h->pickups[2].pull);
}

// Distance is measured from 16 above the hero, so 17.99 is collected and 18 is not. Growth level 1
// turns a gem of 1 into 1.06 xp, and each gem raises the combo and sets its timer to 0.5.
TEST(Pickups, CollectedWhenTheStepStartsCloserThan18) {
  RunHarness h("kael", 1, forgeWith(ForgeId::Growth, 1));
  putPickup(*h, PickupKind::Gem, 0, -16 + 17.99, 1, true);
  putPickup(*h, PickupKind::Gem, 0, -16 + 18, 1, true);
  const Pickup& in = h->pickups[0];
  const Pickup& out = h->pickups[1];
  updatePickups(*h, 0.001);
  EXPECT_FALSE(in.alive);
  EXPECT_TRUE(out.alive);
  EXPECT_DOUBLE_EQ(h->xp, 1.06);
  EXPECT_EQ(h->gemCombo, 1);
  EXPECT_EQ(h->gemComboT, 0.5);
  updatePickups(*h, 0.001);
  EXPECT_FALSE(out.alive);
  EXPECT_EQ(h->gemCombo, 2);
  EXPECT_EQ(h.sound.combos, (std::vector<int>{1, 2}));
}

TEST(Pickups, OneGemCanCompleteSeveralLevelsWithOneSetOfOffers) {
  RunHarness h;
  // 4 + 10 + 17 = 31 of the 36 finishes levels 1 to 3, leaving 5 toward the next need of 25. A
  // single levelUp event, one sound and one ring follow.
  collect(*h, putPickup(*h, PickupKind::Gem, 0, 0, 36));  // 4 + 10 + 17 needed for three levels
  EXPECT_EQ(h->level, 4);
  EXPECT_EQ(h->xp, 5);
  EXPECT_EQ(h->xpNext, 25);
  EXPECT_EQ(h->pendingLevels, 3);
  EXPECT_TRUE(h->paused);
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"levelUp:3"}));
  EXPECT_EQ(h.sound.count(Sfx::Level), 1);
  ASSERT_EQ(h->rings.size(), 1u);
  EXPECT_EQ(h->rings[0].y, -20);
  EXPECT_EQ(h->rings[0].r, 120);
  EXPECT_EQ(h->rings[0].life, 0.5);
  EXPECT_STREQ(h->rings[0].color, "#ffe14d");
  EXPECT_EQ(h->rings[0].width, 8);

  // Already paused: the level only accumulates.
  collect(*h, putPickup(*h, PickupKind::Gem, 0, 0, 30));
  // 5 + 30 = 35 reaches the need of 25, so one more level is added while paused, with no new
  // event, sound or ring.
  EXPECT_EQ(h->level, 5);
  EXPECT_EQ(h->pendingLevels, 4);
  EXPECT_EQ(h.events.log.size(), 1u);
  EXPECT_EQ(h.sound.count(Sfx::Level), 1);
  EXPECT_EQ(h->rings.size(), 1u);
}

TEST(Pickups, CoinGoldRoundsHalfUpAndIsNeverBelowOne) {
  struct Case {
    double value, factor, gain;
  };
  // Gold is value × factor rounded half up, with a floor of 1: 1.5 gives 2, 2.5 gives 3, and 0.4
  // rounds to 0 and is raised to 1.
  for (const Case c : {Case{1, 1, 1}, Case{1, 1.49, 1}, Case{1, 1.5, 2}, Case{2, 1.24, 2}, Case{2, 1.25, 3},
                       Case{1, 0.4, 1}}) {
    RunHarness h;
    h->stats.gold = c.factor;
    collect(*h, putPickup(*h, PickupKind::Coin, 0, 0, c.value));
    EXPECT_EQ(h->gold, c.gain) << c.value << " x " << c.factor;
    EXPECT_EQ(h.sound.count(Sfx::Coin), 1);
  }
}

TEST(Pickups, HeartHealsUpToFullAndAlwaysSounds) {
  struct Case {
    double hp, after;
    const char* text;
  };
  // A heart heals 30 capped at 100, and the text shows only what was actually gained.
  for (const Case c : {Case{100, 100, nullptr}, Case{50, 80, "+30"}, Case{90, 100, "+10"}}) {
    RunHarness h;
    h->hp = c.hp;
    collect(*h, putPickup(*h, PickupKind::Heart, 0, 0));
    EXPECT_EQ(h->hp, c.after);
    EXPECT_EQ(h.sound.count(Sfx::Heal), 1);
    if (c.text) {
      ASSERT_EQ(h->texts.size(), 1u);
      EXPECT_EQ(h->texts[0].text(), c.text);
    } else {
      EXPECT_TRUE(h->texts.empty());
    }
  }
}

// Every living gem is pulled whatever its distance. The coin and the dead gem are left alone.
TEST(Pickups, MagnetPullsEveryGemAliveAtThatMoment) {
  RunHarness h;
  putPickup(*h, PickupKind::Gem, 1e5, -1e5, 1);
  putPickup(*h, PickupKind::Gem, 10, 0, 1);
  putPickup(*h, PickupKind::Coin, 1e5, 0, 1);
  putPickup(*h, PickupKind::Gem, 0, 0, 1).alive = false;
  collect(*h, putPickup(*h, PickupKind::Magnet, 0, 0));
  EXPECT_TRUE(h->pickups[0].pull);
  EXPECT_TRUE(h->pickups[1].pull);
  EXPECT_FALSE(h->pickups[2].pull);
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"toast:Every gem is flying to you!|magnet"}));
  EXPECT_EQ(h.sound.count(Sfx::Pick), 1);
  dropGem(*h, 0, 0, 1);  // reuses the dead record; later gems are not pulled
  EXPECT_FALSE(h->pickups[3].pull);
}

TEST(Pickups, ChestAppliesOneOfferAtOnceAndNamesTheRoll) {
  RunHarness h("kael", 1, forgeWith(ForgeId::Greed, 1));  // gold factor 1.12
  // Pool at the start: blades 2, knives, whirl, ... so index 2 is a new Whirl Slash.
  h->rng = SeededRandom(seedWithDraw(0, 2.5 / 12, 2.5 / 12 + 1e-4));
  steerFx(*h, 0.5, 0.5001);  // roll 15 + 7 = 22
  collect(*h, putPickup(*h, PickupKind::Chest, 0, 0));
  const WeaponState* whirl = h->weapons.find(WeaponId::Whirl);
  ASSERT_NE(whirl, nullptr);
  EXPECT_EQ(whirl->lvl, 1);
  // The chest applies its offer directly, so no level is pending and the run stays unpaused, with
  // a 24-particle gold burst 20 above the hero.
  EXPECT_EQ(h->gold, 25);  // round(22 x 1.12)
  EXPECT_EQ(h->pendingLevels, 0);
  EXPECT_FALSE(h->paused);
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"toast:Chest: Whirl Slash (level 1) and 22 gold|whirl"}));
  EXPECT_EQ(h.sound.count(Sfx::Chest), 1);
  EXPECT_EQ(h.sound.count(Sfx::Pick), 1);
  ASSERT_EQ(h->particles.size(), 24u);
  EXPECT_STREQ(h->particles[0].color, "#f3c86b");
  EXPECT_EQ(h->particles[0].y, -20);
}

TEST(Pickups, ChestWithNothingLeftGivesTheGoldPouch) {
  RunHarness h("kael", 1, forgeWith(ForgeId::Greed, 1));
  for (WeaponId w : {WeaponId::Knives, WeaponId::Whirl, WeaponId::Storm}) h->addWeapon(w);
  for (TrinketId t : {TrinketId::Might, TrinketId::Haste, TrinketId::Boots, TrinketId::Magnet}) h->addPassive(t);
  // Four more rounds of adds bring every owned weapon and trinket to the level this test treats as
  // full, which leaves the chest with no offer.
  for (int i = 0; i < 4; ++i) {
    for (auto& [id, w] : h->weapons) h->addWeapon(id);
    for (auto& [id, l] : h->passives) h->addPassive(id);
  }
  const std::uint32_t rngBefore = h->rng.state();
  steerFx(*h, 0.5, 0.5001);
  collect(*h, putPickup(*h, PickupKind::Chest, 0, 0));
  // With nothing to offer, the chest takes no rng draw at all.
  EXPECT_EQ(h->rng.state(), rngBefore);
  EXPECT_EQ(h->gold, 25 + 25);  // the pouch unscaled plus round(22 x 1.12)
  EXPECT_EQ(h.events.log, (std::vector<std::string>{"toast:Chest: Gold pouch and 22 gold|gold"}));
}

TEST(Pickups, ChestDuringALevelUpRaisesFreshOffersAndStaysPaused) {
  RunHarness h;
  // This simulates a level-up already open. The chest re-raises fresh offers with the same levelUp
  // event, then its toast, keeping the pending count and the pause.
  h->pendingLevels = 1;
  h->paused = true;
  collect(*h, putPickup(*h, PickupKind::Chest, 0, 0));
  EXPECT_EQ(h->pendingLevels, 1);
  EXPECT_TRUE(h->paused);
  ASSERT_EQ(h.events.log.size(), 2u);
  EXPECT_EQ(h.events.log[0], "levelUp:3");
  EXPECT_EQ(h.events.log[1].rfind("toast:Chest: ", 0), 0u);
}

}  // namespace
}  // namespace orvalith
