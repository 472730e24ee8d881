/*
 * Tests of how a Run is built from a hero and Forge levels, how trinkets and Forge combine into
 * stats, how weapons and trinkets level, how healing shows its numbers, and what one update()
 * does. The update checks cover the first spawns, the movement threshold, timers, music intensity,
 * the order of weapons before pickups, and what still happens after the run ends. The last test
 * shows that shake and damage numbers read the settings at each use. forgeOf and textsOf are small
 * helpers that build the inputs and read the floating texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace orvalith {
namespace {

using testing::RunHarness;

// Starts from all zeros and sets each listed ForgeId by its index, so unlisted upgrades stay at 0
// and a repeated id keeps its last level.
ForgeLevels forgeOf(std::initializer_list<std::pair<ForgeId, double>> levels) {
  ForgeLevels f{};
  for (const auto& [id, lvl] : levels) f[static_cast<int>(id)] = lvl;
  return f;
}

// Copies each floating text's string in pool order, so tests can compare them as a list.
std::vector<std::string> textsOf(const orvalith::Run& run) {
  std::vector<std::string> out;
  for (const FloatingText& t : run.texts) out.emplace_back(t.text());
  return out;
}

// ---- construction and statistics -------------------------------------------

TEST(RunConstruction, HeroAndForgeSetHealthRevivesAndStartingWeapon) {
  RunHarness h("lyra", 77, forgeOf({{ForgeId::Health, 2}, {ForgeId::Revive, 1}}));
  orvalith::Run& run = *h;
  EXPECT_EQ(run.maxHp, 109);
  EXPECT_EQ(run.hp, 109);
  EXPECT_EQ(run.revives, 1);
  EXPECT_EQ(run.baseSpeed, 168);
  EXPECT_EQ(run.level, 1);
  EXPECT_EQ(run.xpNext, 4);
  EXPECT_EQ(run.spawnAcc, 6);
  ASSERT_EQ(run.weapons.size(), 1);
  const auto& first = *run.weapons.begin();
  EXPECT_EQ(first.key, WeaponId::Knives);
  EXPECT_EQ(first.value.lvl, 1);
  EXPECT_EQ(first.value.cd, 0.3);
  EXPECT_EQ(first.value.ang, 0);
  EXPECT_EQ(run.passives.size(), 0);
  // No draw is made while building a run.
  EXPECT_EQ(run.rng.state(), 77u);
  EXPECT_EQ(run.fx.state(), 12345u);
}

TEST(RunConstruction, NoForgeGivesNeutralStatsAndNoRevive) {
  RunHarness h("brann");
  const PlayerStats& s = h->stats;
  EXPECT_EQ(s.dmg, 1);
  EXPECT_EQ(s.cd, 1);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.magnet, 90);
  EXPECT_EQ(s.armor, 0);
  EXPECT_EQ(s.xp, 1);
  EXPECT_EQ(s.gold, 1);
  EXPECT_EQ(h->revives, 0);
  EXPECT_EQ(h->maxHp, 140);
}

TEST(RunConstruction, StoredForgeLevelsAboveTheMaxAreUsedAsTheyAre) {
  RunHarness h("kael", 1, forgeOf({{ForgeId::Health, 7}, {ForgeId::Revive, 3}}));
  // Health 7 adds 84, which is 12 per level on kael's 100. Revive at 3 still gives one revive.
  EXPECT_EQ(h->maxHp, 100 + 84);
  EXPECT_EQ(h->revives, 1);
}

TEST(RunStats, ForgeAndTrinketsCombine) {
  RunHarness h("kael", 1,
               forgeOf({{ForgeId::Power, 5},
                        {ForgeId::Speed, 5},
                        {ForgeId::Magnet, 2},
                        {ForgeId::Greed, 3},
                        {ForgeId::Growth, 4}}));
  orvalith::Run& run = *h;
  for (int i = 0; i < 2; ++i) run.addPassive(TrinketId::Might);
  for (int i = 0; i < 3; ++i) run.addPassive(TrinketId::Haste);
  run.addPassive(TrinketId::Boots);
  for (int i = 0; i < 2; ++i) run.addPassive(TrinketId::Magnet);
  for (int i = 0; i < 3; ++i) run.addPassive(TrinketId::Armor);
  const PlayerStats& s = run.stats;
  // Forge and trinket factors multiply rather than add. Haste multiplies cooldown by 0.92 at each
  // of its three levels, and armour rises by one per Armor level.
  EXPECT_DOUBLE_EQ(s.dmg, 1.3 * 1.24);
  EXPECT_DOUBLE_EQ(s.cd, 0.92 * 0.92 * 0.92);
  EXPECT_DOUBLE_EQ(s.speed, 1.2 * 1.1);
  EXPECT_DOUBLE_EQ(s.magnet, 90 * 1.3 * 1.7);
  EXPECT_EQ(s.armor, 3);
  EXPECT_DOUBLE_EQ(s.xp, 1.24);
  EXPECT_DOUBLE_EQ(s.gold, 1.36);
}

// ---- weapons, trinkets and healing -------------------------------------------

TEST(RunLoadout, WeaponLevelsStopAtFiveAndKeepTheirTimers) {
  RunHarness h;
  orvalith::Run& run = *h;
  WeaponState& blades = *run.weapons.find(WeaponId::Blades);
  // These odd timer values show that level-ups leave a weapon's cooldown and angle alone.
  blades.cd = -1.7;
  blades.ang = 12.5;
  // Seven adds starting from level 1 would reach 8, but the level stops at 5.
  for (int i = 0; i < 7; ++i) run.addWeapon(WeaponId::Blades);
  EXPECT_EQ(blades.lvl, 5);
  EXPECT_EQ(blades.cd, -1.7);
  EXPECT_EQ(blades.ang, 12.5);

  run.addWeapon(WeaponId::Axe);
  run.addWeapon(WeaponId::Whirl);
  ASSERT_EQ(run.weapons.size(), 3);
  const WeaponId order[] = {WeaponId::Blades, WeaponId::Axe, WeaponId::Whirl};
  int i = 0;
  // Weapons iterate in the order they were added, not by id.
  for (const auto& [id, w] : run.weapons) EXPECT_EQ(id, order[i++]);
  // A newly added weapon starts with the same 0.3 cooldown the starting knives had.
  EXPECT_EQ(run.weapons.find(WeaponId::Whirl)->cd, 0.3);
}

TEST(RunLoadout, TrinketLevelsStopAtFive) {
  RunHarness h;
  orvalith::Run& run = *h;
  for (int i = 0; i < 7; ++i) run.addPassive(TrinketId::Armor);
  EXPECT_EQ(*run.passives.find(TrinketId::Armor), 5);
  EXPECT_EQ(run.stats.armor, 5);
  run.addPassive(TrinketId::Boots);
  // Trinkets also keep the order they were added in.
  EXPECT_EQ(run.passives.begin()->key, TrinketId::Armor);
  EXPECT_EQ((run.passives.begin() + 1)->key, TrinketId::Boots);
  EXPECT_DOUBLE_EQ(run.stats.speed, 1.1);
}

TEST(RunLoadout, HeartyStewAtFullHealthRaisesBothAndShowsTheGain) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.addPassive(TrinketId::Vitality);
  // Vitality raises the maximum by 20. At full health it raises hp by the same 20 and shows "+20".
  EXPECT_EQ(run.maxHp, 120);
  EXPECT_EQ(run.hp, 120);
  EXPECT_EQ(textsOf(run), std::vector<std::string>{"+20"});
}

TEST(RunHealing, ShowsTheRoundedRiseAndNothingAtFullHealth) {
  struct Case {
    double hp, amount, wantHp;
    const char* wantText;  // nullptr: no text
  };
  const Case cases[] = {
      {50, 30, 80, "+30"},
      {90, 40, 100, "+10"},     // capped at the maximum
      {97.5, 40, 100, "+3"},    // a rise of 2.5 rounds up
      {99.75, 40, 100, "+0"},   // a rise too small to round up still shows
      {100, 40, 100, nullptr},  // full health: nothing to show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    RunHarness h;
    orvalith::Run& run = *h;
    run.px = 30;
    run.py = -10;
    run.hp = c.hp;
    run.heal(c.amount);
    EXPECT_EQ(run.hp, c.wantHp);
    if (!c.wantText) {
      EXPECT_TRUE(run.texts.empty());
      continue;
    }
    ASSERT_EQ(run.texts.size(), 1u);
    const FloatingText& t = run.texts[0];
    EXPECT_EQ(t.text(), c.wantText);
    EXPECT_EQ(t.x, 30);
    // The text appears 50 above the hero: py -10 puts it at -60.
    EXPECT_EQ(t.y, -60);
    EXPECT_STREQ(t.color, "#7cf0a8");
    EXPECT_EQ(t.size, 18);
    EXPECT_EQ(t.life, 0.8);
  }
}

// ---- the frame step ------------------------------------------------------

TEST(RunStep, FirstStepBringsExactlySixSlimesWhateverDt) {
  // Even a dt of 0 brings all six slimes, and the spawn accumulator, which starts at 6, is spent
  // down below 1.
  for (double dt : {0.0, 0.001, 1.0 / 60, 1.0 / 30}) {
    SCOPED_TRACE(dt);
    RunHarness h("kael", 9);
    h->update(dt, 0, 0);
    ASSERT_EQ(h->enemies.size(), 6u);
    for (const Enemy& e : h->enemies) {
      EXPECT_TRUE(e.alive);
      EXPECT_EQ(e.kind, EnemyKind::Slime);
    }
    EXPECT_LT(h->spawnAcc, 1);
    EXPECT_EQ(h->t, dt);
  }
}

TEST(RunStep, MovementThresholdScaleAndFacing) {
  struct Case {
    double mx, my;
    bool moves;
    int wantFacing;  // starting facing is -1
  };
  const Case cases[] = {
      {0.03, 0.01, false, -1},  // |mx| + |my| = 0.04 is below the threshold
      {0.05, 0, false, -1},     // the threshold itself does not move
      {0.1, 0.9, true, -1},     // nearly vertical: facing kept
      {0.15, -0.5, true, -1},   // |mx| must exceed 0.15
      {0.6, -0.8, true, 1},
      {-0.3, 0, true, -1},
  };
  const double dt = 0.02;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mx << "," << c.my);
    RunHarness h;
    orvalith::Run& run = *h;
    run.addPassive(TrinketId::Boots);  // the hero's speed is base x stats
    run.facing = -1;
    run.dirX = 0;
    run.dirY = -1;
    run.walk = 2;
    run.update(dt, c.mx, c.my);
    EXPECT_EQ(run.moving, c.moves);
    EXPECT_EQ(run.facing, c.wantFacing);
    if (!c.moves) {
      EXPECT_EQ(run.px, 0);
      EXPECT_EQ(run.py, 0);
      EXPECT_EQ(run.walk, 2);
      EXPECT_EQ(run.dirX, 0);
      EXPECT_EQ(run.dirY, -1);
      continue;
    }
    // Kael's base speed is 150, times Boots' 1.1. The raw stick moves the hero, so a half-tilt
    // moves at half speed. The walk cycle advances by 10 times the stick's length per second, and
    // the direction is the stick normalised.
    const double speed = 150 * 1.1;
    const double m = std::hypot(c.mx, c.my);
    EXPECT_DOUBLE_EQ(run.px, c.mx * speed * dt);
    EXPECT_DOUBLE_EQ(run.py, c.my * speed * dt);
    EXPECT_DOUBLE_EQ(run.walk, 2 + dt * 10 * m);
    EXPECT_DOUBLE_EQ(run.dirX, c.mx / m);
    EXPECT_DOUBLE_EQ(run.dirY, c.my / m);
  }
}

TEST(RunStep, HeroTimersRunDownAndTheGemComboLapses) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.iframe = 0.05;
  run.hurtFlash = 0.25;
  run.gemCombo = 4;
  run.gemComboT = 0.5;
  // iframe 0.05 stops at 0 rather than going negative, and hurtFlash and gemComboT each lose
  // 0.125. Steps of 0.125 are exact in binary, so the equality checks hold.
  run.update(0.125, 0, 0);
  EXPECT_EQ(run.iframe, 0);
  EXPECT_EQ(run.hurtFlash, 0.125);
  EXPECT_EQ(run.gemCombo, 4);
  EXPECT_EQ(run.gemComboT, 0.375);
  run.update(0.125, 0, 0);
  run.update(0.125, 0, 0);
  EXPECT_EQ(run.gemCombo, 4);
  // The combo timer runs 0.5 to 0.375, 0.25, 0.125 and 0. The count stays at 4 until the timer
  // reaches 0.
  run.update(0.125, 0, 0);  // reaches exactly 0: the streak is over
  EXPECT_EQ(run.gemCombo, 0);
  EXPECT_EQ(run.hurtFlash, 0);
}

TEST(RunStep, TellsTheMusicHowFarTheRunHasGone) {
  RunHarness h;
  h->update(0.03, 0, 0);
  // Intensity is the run's time over 600 seconds, and it stops at 1: at t 700 it is 1.
  EXPECT_DOUBLE_EQ(h.sound.intensity, 0.03 / 600);
  h->t = 700;
  h->update(0.01, 0, 0);
  EXPECT_EQ(h.sound.intensity, 1);
}

// Weapons act before pickups within one step, so loot from this step's kills
// is already counted, tossed and (in range) pulled by the end of it.
TEST(RunStep, LootFromThisStepsKillsMovesInTheSameStep) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.addWeapon(WeaponId::Halo);
  // An index, not a reference: the step's spawns may move the pool.
  const int slimeIndex = spawn(run, EnemyKind::Slime, 50, 0);
  run.enemies[static_cast<std::size_t>(slimeIndex)].hp = 0.001;
  const double dt = 1.0 / 30;
  // The Halo kills the nearly dead slime at x 50 in this step.
  run.update(dt, 0, 0);
  const Enemy& slime = run.enemies[static_cast<std::size_t>(slimeIndex)];
  EXPECT_FALSE(slime.alive);
  EXPECT_EQ(run.kills, 1);
  EXPECT_EQ(run.gemCount, 1);
  int gems = 0;
  for (const Pickup& p : run.pickups) {
    if (!p.alive || p.kind != PickupKind::Gem) continue;
    ++gems;
    EXPECT_TRUE(p.pull);
    EXPECT_NE(p.x, slime.x);  // drifted from where it fell
  }
  EXPECT_EQ(gems, 1);
}

// Honouring `paused` is the frame loop's duty; a step on a paused run runs.
TEST(RunStep, APausedRunStillStepsWhenAsked) {
  RunHarness h;
  h->paused = true;
  // Stick input of (1, 0) still moves the hero and advances the clock, and the flag is left set.
  h->update(0.02, 1, 0);
  EXPECT_EQ(h->t, 0.02);
  EXPECT_GT(h->px, 0);
  EXPECT_TRUE(h->paused);
}

// The end of the run in the middle of a step does not cut it short: the gem
// collected after the fatal contact still raises its level-up, and the texts
// made during the step age with it.
TEST(RunStep, DeathMidStepStillRunsWeaponsPickupsAndEffects) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.hp = 1;
  // A slime on the hero kills it at hp 1, while the pulled gem close by is still collected in the
  // same step.
  h.place(EnemyKind::Slime, 0, 0);
  drop(run, PickupKind::Gem, 0, -16, 5, 1);
  run.pickups.back().pull = true;
  const double dt = 0.02;
  run.update(dt, 0, 0);
  EXPECT_TRUE(run.over);
  EXPECT_FALSE(run.won);
  const std::vector<std::string> want = {"end:0", "levelUp:3"};
  // The loss is announced first, then the level-up from the gem. The level-up leaves the run at
  // level 2 and paused.
  EXPECT_EQ(h.events.log, want);
  EXPECT_EQ(run.level, 2);
  EXPECT_TRUE(run.paused);
  ASSERT_FALSE(run.texts.empty());
  EXPECT_EQ(run.texts[0].text(), "-6");
  EXPECT_DOUBLE_EQ(run.texts[0].life, 0.8 - dt);
  // Floating texts lose dt of their life and rise 40 per second.
  EXPECT_DOUBLE_EQ(run.texts[0].y, -56 - 40 * dt);
}

// ---- the end of a run ----------------------------------------------------

TEST(RunEnd, FinishHappensOnce) {
  RunHarness h;
  // Only the first finish counts. Later calls change neither the result nor the events, and the
  // win sound plays once.
  h->finish(true);
  h->finish(false);
  h->finish(true);
  EXPECT_TRUE(h->over);
  EXPECT_TRUE(h->won);
  EXPECT_EQ(h.events.log, std::vector<std::string>{"end:1"});
  EXPECT_EQ(h.sound.count(Sfx::Win), 1);
  EXPECT_EQ(h.sound.count(Sfx::Lose), 0);
}

TEST(RunEnd, AFinishedRunOnlyAgesItsEffects) {
  RunHarness h;
  orvalith::Run& run = *h;
  // One step first so the run has enemies and random state to compare against.
  run.update(1.0 / 30, 0, 0);
  run.finish(false);
  burst(run, 5, 5, "#fff", 3);
  text(run, 0, 0, "x", "#fff", 14);
  run.rings.push_back({0, 0, 50, 0.5, 0.5, "#fff", 4});
  bolt(run, 0, 0, 10, 10);
  run.shake = 5;
  const std::vector<Enemy> enemiesBefore = run.enemies;
  const double t = run.t;
  const std::uint32_t rngState = run.rng.state(), fxState = run.fx.state();
  h.sound.intensity = -5;

  // With the run over, this step must leave the clock, hero, enemies, both random sources and the
  // music untouched. It ages only the effects.
  run.update(0.1, 1, 1);

  EXPECT_EQ(run.t, t);
  EXPECT_EQ(run.px, 0);
  EXPECT_EQ(run.py, 0);
  EXPECT_FALSE(run.moving);
  ASSERT_EQ(run.enemies.size(), enemiesBefore.size());
  for (std::size_t i = 0; i < run.enemies.size(); ++i) {
    EXPECT_EQ(run.enemies[i].x, enemiesBefore[i].x);
    EXPECT_EQ(run.enemies[i].y, enemiesBefore[i].y);
    EXPECT_EQ(run.enemies[i].anim, enemiesBefore[i].anim);
  }
  EXPECT_EQ(run.rng.state(), rngState);
  EXPECT_EQ(run.fx.state(), fxState);
  EXPECT_EQ(h.sound.intensity, -5);

  ASSERT_EQ(run.particles.size(), 3u);
  // In 0.1 seconds the text goes from 0.8 to 0.7, the ring from 0.5 to 0.4, and shake from 5 to 2.
  // The next step clears the bolt and brings shake to 0, not below it.
  EXPECT_DOUBLE_EQ(run.texts.back().life, 0.7);
  EXPECT_DOUBLE_EQ(run.rings.back().life, 0.4);
  ASSERT_EQ(run.bolts.size(), 1u);
  EXPECT_DOUBLE_EQ(run.bolts.back().life, 0.08);
  EXPECT_DOUBLE_EQ(run.shake, 2);
  run.update(0.1, 0, 0);
  EXPECT_TRUE(run.bolts.empty());
  EXPECT_EQ(run.shake, 0);
  EXPECT_EQ(run.t, t);
}

// ---- settings belong to the save record and are read at every use --------

TEST(RunSettings, ShakeAndDamageNumbersFollowTheLiveSettings) {
  RunHarness h;
  orvalith::Run& run = *h;
  addShake(run, 3);
  EXPECT_EQ(run.shake, 3);
  h.settings.shake = false;
  // With shake off, addShake adds nothing. Turning it back on works at once, giving 3 + 3 = 6.
  addShake(run, 3);
  EXPECT_EQ(run.shake, 3);
  h.settings.shake = true;
  addShake(run, 3);
  EXPECT_EQ(run.shake, 6);

  Enemy& golem = h.place(EnemyKind::Golem, 300, 0);
  // Turns the golem's reference into its pool index by address.
  const int g = static_cast<int>(&golem - run.enemies.data());
  h.settings.numbers = false;
  // A copy of the effects source predicts its draws. With numbers off, a hit makes only the
  // critical roll. With numbers on, it also draws the text's jitter.
  SeededRandom expect = run.fx;
  damage(run, g, 1);
  expect.next();  // the critical roll only
  EXPECT_EQ(run.fx.state(), expect.state());
  EXPECT_TRUE(run.texts.empty());

  h.settings.numbers = true;
  damage(run, g, 1);
  expect.next();
  expect.next();  // the critical roll and the number's jitter
  EXPECT_EQ(run.fx.state(), expect.state());
  EXPECT_EQ(run.texts.size(), 1u);
}

}  // namespace
}  // namespace orvalith
