/*
 * Tests the CLI's bots: makeBot's lookup by name, IdleBot, and KiteBot's steering and offer
 * choice. Scene builds an empty Run at the origin with default Settings and ignored events, and
 * tests place enemies through spawn and loot through drop before asking a bot for a move. Moves
 * are compared as exact vectors, either unit length or zero.
 */
#include "tools/sim_cli/bots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "sim/director.h"
#include "sim/pickups.h"

namespace orvalith::simcli {
namespace {

// A run at the origin with nothing in it yet; enemies and loot are placed by hand.
struct Scene {
  // settings is declared before run because members are built in declaration order, and run's
  // config keeps a pointer to settings.
  Settings settings;
  Run run;

  Scene() : run(config(settings), ignoredEvents()) {}

  static RunConfig config(const Settings& s) {
    RunConfig cfg;
    // The pointer refers to this Scene's own settings.
    cfg.settings = &s;
    return cfg;
  }

  Enemy& enemy(EnemyKind kind, double x, double y, SpawnOptions opt = {}) {
    // spawn returns the new enemy's index into run.enemies.
    return run.enemies[static_cast<std::size_t>(spawn(run, kind, x, y, opt))];
  }

  Pickup& loot(PickupKind kind, double x, double y) {
    // The pickup is found again by being alive at exactly (x, y); the first match is returned, so
    // each drop needs a spot no other live pickup shares.
    drop(run, kind, x, y, 1);
    auto it = std::find_if(run.pickups.begin(), run.pickups.end(),
                           [&](const Pickup& p) { return p.alive && p.x == x && p.y == y; });
    return *it;
  }
};

OfferList offersOf(std::initializer_list<const char*> ids) {
  OfferList list;
  // Fills the items in order and leaves count equal to the number of ids.
  for (const char* id : ids) list.items[static_cast<std::size_t>(list.count++)].id = id;
  return list;
}

void expectMove(const Move& m, double x, double y) {
  EXPECT_NEAR(m.x, x, 1e-12);
  EXPECT_NEAR(m.y, y, 1e-12);
}

TEST(Bots, NamesMakeTheirBots) {
  // Every name botNames lists must build a bot; unknown or empty names give nullptr.
  for (std::string_view name : botNames()) EXPECT_NE(makeBot(name), nullptr) << name;
  EXPECT_EQ(makeBot("genius"), nullptr);
  EXPECT_EQ(makeBot(""), nullptr);
}

TEST(IdleBot, NeverMovesAndTakesTheFirstOffer) {
  Scene s;
  s.enemy(EnemyKind::Slime, 20, 0);
  s.loot(PickupKind::Chest, 0, 200);
  const IdleBot bot;
  expectMove(bot.move(s.run), 0, 0);
  // The index returned is a position in the offer list.
  EXPECT_EQ(bot.pick(s.run, offersOf({"gold", "heal"})), 0);
  EXPECT_EQ(bot.pick(s.run, offersOf({"boots", "whirl", "might"})), 0);
}

TEST(KiteBot, BacksAwayFromTheEnemiesClosingIn) {
  struct Case {
    EnemyKind kind;
    double ex, ey;
    double mx, my;
  };
  // A slime on the right sends the hero left, and a bat above (y -80) sends it down. An enemy
  // exactly on the hero gives no direction, so the move falls back to (1, 0).
  for (const Case& c : {Case{EnemyKind::Slime, 60, 0, -1, 0}, Case{EnemyKind::Bat, 0, -80, 0, 1},
                        Case{EnemyKind::Slime, 0, 0, 1, 0},  // on top of the hero: out, to the right
                        // Bosses charge, so they are avoided from much farther away.
                        Case{EnemyKind::KingSlime, 300, 0, -1, 0}}) {
    SCOPED_TRACE(ENEMY_KINDS[static_cast<int>(c.kind)].kind);
    Scene s;
    s.enemy(c.kind, c.ex, c.ey);
    expectMove(KiteBot().move(s.run), c.mx, c.my);
  }
}

TEST(KiteBot, StandsStillWithNothingNearAndNothingToFetch) {
  Scene s;
  s.enemy(EnemyKind::Slime, 300, 0);           // as far as the King Slime above, but harmless there
  s.loot(PickupKind::Gem, 40, 0).pull = true;  // already flying in
  expectMove(KiteBot().move(s.run), 0, 0);
}

TEST(KiteBot, WalksToTheLootWorthMost) {
  {
    Scene s;
    s.loot(PickupKind::Gem, 0, 300);
    // A gem at +y gives a move of exactly (0, 1).
    expectMove(KiteBot().move(s.run), 0, 1);
  }
  {
    Scene s;  // a chest beats a nearer gem
    s.loot(PickupKind::Gem, 200, 0);
    s.loot(PickupKind::Chest, 0, -500);
    expectMove(KiteBot().move(s.run), 0, -1);
  }
  {
    Scene s;  // a heart is worth nothing at full health, and a detour when hurt
    s.loot(PickupKind::Heart, 100, 0);
    s.loot(PickupKind::Gem, -300, 0);
    expectMove(KiteBot().move(s.run), -1, 0);
    // Being 10 below full health makes the heart worth the trip.
    s.run.hp = s.run.maxHp - 10;
    expectMove(KiteBot().move(s.run), 1, 0);
  }
}

TEST(KiteBot, DangerOutweighsGreed) {
  Scene s;
  s.loot(PickupKind::Gem, 300, 0);
  s.enemy(EnemyKind::Slime, 50, 0);
  const Move m = KiteBot().move(s.run);
  EXPECT_LT(m.x, 0);
}

TEST(KiteBot, FullSpeedInACrowdAndTheSameAnswerForTheSameState) {
  Scene s;
  // Twelve bats lie from x -90 to 75 and y 40 to 90, all below the hero.
  for (int i = 0; i < 12; ++i) s.enemy(EnemyKind::Bat, -90 + 15 * i, 40 + (i % 3) * 25);
  s.loot(PickupKind::Gem, -200, -150);
  // Both generator states are kept to prove that move draws no random numbers.
  const std::uint32_t rng = s.run.rng.state();
  const std::uint32_t fx = s.run.fx.state();
  const KiteBot bot;
  const Move first = bot.move(s.run);
  EXPECT_NEAR(std::hypot(first.x, first.y), 1, 1e-12);
  EXPECT_LT(first.y, 0);  // the crowd is below
  // A fresh bot must give the identical move, so the answer depends only on the run's state.
  const Move again = KiteBot().move(s.run);
  EXPECT_EQ(first.x, again.x);
  EXPECT_EQ(first.y, again.y);
  EXPECT_EQ(s.run.rng.state(), rng);
  EXPECT_EQ(s.run.fx.state(), fx);
}

TEST(KiteBot, TakesOffersByItsFixedPreference) {
  Scene s;
  struct Case {
    OfferList offers;
    int want;
  };
  // Whirl beats blades and might, halo beats knives and haste, storm beats boots and magnet, might
  // beats axe and armor, and heal beats gold.
  for (const Case& c : {Case{offersOf({"blades", "whirl", "might"}), 1}, Case{offersOf({"knives", "halo", "haste"}), 1},
                        Case{offersOf({"boots", "magnet", "storm"}), 2}, Case{offersOf({"might", "axe", "armor"}), 0},
                        Case{offersOf({"gold", "heal"}), 1}, Case{offersOf({"gold"}), 0}}) {
    EXPECT_EQ(KiteBot().pick(s.run, c.offers), c.want) << c.offers.items[0].id << "...";
  }
}

}  // namespace
}  // namespace orvalith::simcli
