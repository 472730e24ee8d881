/*
 * Checks how a run builds its upgrade offers and applies a chosen one, through a RunHarness that
 * wraps a Run and records its sounds and events. The pool tests compare rollOptions with
 * expectedRoll, which replays a copy of the run's SeededRandom taken before the roll, so both the
 * order of the draws and how many draws a roll uses are fixed. The helpers own and exhaust put
 * weapons and trinkets at set levels before a roll, and exhaust leaves the pool empty so that only
 * the fillers appear. The choice tests pass offers back through choose and check levels, gold,
 * health, pending levels, the pause flag, sounds and the offer lists that get published.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace orvalith {
namespace {

using testing::RunHarness;

// "kind:id:level", enough to tell every offer apart.
std::string key(const UpgradeOffer& o) {
  // The gold and heal fillers carry level 0, so they read "gold:gold:0" and "heal:heal:0".
  return std::string(offerKindName(o.kind)) + ":" + o.id + ":" + std::to_string(o.level);
}

// Keeps the list's order, because the tests compare order as well as content.
std::vector<std::string> keys(const OfferList& list) {
  std::vector<std::string> out;
  for (const UpgradeOffer& o : list) out.push_back(key(o));
  return out;
}

// What a roll must return for a given pool: entries drawn without
// replacement, one draw each, then the gold and heal fillers.
std::vector<std::string> expectedRoll(SeededRandom rng, std::vector<std::string> pool, int n) {
  // rng is taken by value, so replaying draws here leaves the caller's generator untouched.
  std::vector<std::string> out;
  while (static_cast<int>(out.size()) < n && !pool.empty()) {
    // Each draw scales next() by the remaining size and floors it, and the entry it picks is
    // removed. With five entries left, a draw of 0.62 takes index 3, and the next draw indexes the
    // four that remain.
    const auto at = static_cast<std::size_t>(std::floor(rng.next() * static_cast<double>(pool.size())));
    out.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Fillers use no draw. With one entry and n = 3 the result is that entry, then gold, then heal.
  // With no entries and n = 1 it is gold alone.
  if (static_cast<int>(out.size()) < n) out.push_back("gold:gold:0");
  if (static_cast<int>(out.size()) < n) out.push_back("heal:heal:0");
  return out;
}

// Adds the weapon if it is missing, then writes the level directly, so a level of 5 marks the
// weapon as having nothing left to offer.
void own(orvalith::Run& run, WeaponId id, int lvl) {
  if (!run.weapons.find(id)) run.addWeapon(id);
  run.weapons.find(id)->lvl = lvl;
}

void own(orvalith::Run& run, TrinketId id, int lvl) {
  if (!run.passives.find(id)) run.addPassive(id);
  *run.passives.find(id) = lvl;
  // recalc runs after the level is written, so anything computed from trinket levels reflects the
  // new level.
  run.recalc();
}

// Four weapons and four trinkets, all at level 5: nothing left to offer.
void exhaust(orvalith::Run& run) {
  // Four weapons and four trinkets: the pool cases below show that four of a kind stops new offers
  // of that kind.
  for (WeaponId w : {WeaponId::Blades, WeaponId::Knives, WeaponId::Whirl, WeaponId::Storm}) own(run, w, 5);
  for (TrinketId t : {TrinketId::Might, TrinketId::Haste, TrinketId::Boots, TrinketId::Magnet}) own(run, t, 5);
}

// Every trinket at level 1, in table order. This is the new-trinket tail of the pool while fewer
// than four trinkets are owned.
const std::vector<std::string> NEW_TRINKETS = {"passive:might:1",  "passive:haste:1",    "passive:boots:1",
                                               "passive:magnet:1", "passive:vitality:1", "passive:armor:1"};

// ---- the pool ------------------------------------------------------------------

TEST(OfferPool, OwnedItemsFirstThenNewOnesInTableOrderWithinTheCaps) {
  // setup shapes the run before the roll. pool is the full expected pool, in order, before any
  // draw.
  struct Case {
    const char* name;
    const char* hero;
    std::function<void(orvalith::Run&)> setup;
    std::vector<std::string> pool;
  };
  // Owned items come first, here only the starting Blades offered at level 2. Then come the other
  // weapons as new, in table order, then every trinket.
  std::vector<std::string> kaelStart = {"weapon:blades:2", "weapon:knives:1", "weapon:whirl:1",
                                        "weapon:storm:1",  "weapon:halo:1",   "weapon:axe:1"};
  kaelStart.insert(kaelStart.end(), NEW_TRINKETS.begin(), NEW_TRINKETS.end());
  // Same layout with Knives as the starting weapon: Blades moves into the new-weapon run at its
  // table place, ahead of Whirl.
  std::vector<std::string> lyraStart = {"weapon:knives:2", "weapon:blades:1", "weapon:whirl:1",
                                        "weapon:storm:1",  "weapon:halo:1",   "weapon:axe:1"};
  lyraStart.insert(lyraStart.end(), NEW_TRINKETS.begin(), NEW_TRINKETS.end());

  const std::vector<Case> cases = {
      {"kael at the start", "kael", [](orvalith::Run&) {}, kaelStart},
      {"lyra at the start", "lyra", [](orvalith::Run&) {}, lyraStart},
      {"some owned, some maxed",
       "kael",
       [](orvalith::Run& run) {
         // Maxed items (Blades, Might) drop out. Owned ones keep the order they were acquired in,
         // so Axe comes before Whirl even though Whirl is earlier in the table.
         own(run, WeaponId::Blades, 5);
         own(run, WeaponId::Axe, 2);
         own(run, WeaponId::Whirl, 1);
         own(run, TrinketId::Haste, 2);
         own(run, TrinketId::Might, 5);
       },
       {"weapon:axe:3", "weapon:whirl:2", "weapon:knives:1", "weapon:storm:1", "weapon:halo:1", "passive:haste:3",
        "passive:boots:1", "passive:magnet:1", "passive:vitality:1", "passive:armor:1"}},
      {"four maxed weapons close the new-weapon offers",
       "kael",
       [](orvalith::Run& run) {
         // Four owned weapons, all maxed: no owned-weapon entry is left and no new weapon is
         // offered, so only the six new trinkets remain.
         for (WeaponId w : {WeaponId::Blades, WeaponId::Knives, WeaponId::Whirl, WeaponId::Storm}) own(run, w, 5);
       },
       NEW_TRINKETS},
      {"four trinkets close the new-trinket offers",
       "kael",
       [](orvalith::Run& run) {
         // Four trinkets owned in this order: Boots at 5 drops out, the rest follow acquisition
         // order, and no new trinket is offered.
         own(run, TrinketId::Armor, 1);
         own(run, TrinketId::Boots, 5);
         own(run, TrinketId::Vitality, 4);
         own(run, TrinketId::Might, 2);
       },
       {"weapon:blades:2", "weapon:knives:1", "weapon:whirl:1", "weapon:storm:1", "weapon:halo:1", "weapon:axe:1",
        "passive:armor:2", "passive:vitality:5", "passive:might:3"}},
  };
  // Many seeds, so that the draws reach every position of the pool.
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
      RunHarness h(c.hero, seed);
      c.setup(*h);
      // The copy taken before the roll feeds expectedRoll. The state check below then requires
      // exactly three draws for a roll of three, even when the pool is longer.
      const SeededRandom before = h->rng;
      EXPECT_EQ(keys(h->rollOptions()), expectedRoll(before, c.pool, 3));
      SeededRandom after = before;
      for (int i = 0; i < 3; ++i) after.next();
      EXPECT_EQ(h->rng.state(), after.state());
    }
  }
}

TEST(OfferPool, AChestRollDrawsOnce) {
  RunHarness h("kael", 5);
  SeededRandom expect = h->rng;
  // A roll of one, as a chest uses, must use a single draw.
  const OfferList one = h->rollOptions(1);
  expect.next();
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(h->rng.state(), expect.state());
}

// ---- fillers -----------------------------------------------------------------

TEST(OfferFillers, ExhaustedPoolOffersGoldThenHealWithoutDrawing) {
  RunHarness h("kael", 3);
  orvalith::Run& run = *h;
  exhaust(run);
  // Captured before both rolls. The final check shows that neither the roll of three nor the roll
  // of one draws from an empty pool.
  const std::uint32_t state = run.rng.state();

  const OfferList three = run.rollOptions();
  // Asking for three yields only two, because each filler appears at most once.
  ASSERT_EQ(three.count, 2);
  const UpgradeOffer& gold = three.items[0];
  EXPECT_EQ(gold.kind, OfferKind::Gold);
  EXPECT_STREQ(gold.id, "gold");
  EXPECT_EQ(gold.level, 0);
  EXPECT_STREQ(gold.name, "Gold pouch");
  EXPECT_STREQ(gold.text, "+25 gold");
  EXPECT_STREQ(gold.icon, "gold");
  EXPECT_FALSE(gold.isNew);
  const UpgradeOffer& heal = three.items[1];
  EXPECT_EQ(heal.kind, OfferKind::Heal);
  EXPECT_STREQ(heal.id, "heal");
  EXPECT_EQ(heal.level, 0);
  EXPECT_STREQ(heal.name, "Roast chicken");
  EXPECT_STREQ(heal.text, "Heal 40 health");
  EXPECT_STREQ(heal.icon, "heal");
  EXPECT_FALSE(heal.isNew);

  // With n = 1 only gold fits.
  const OfferList chest = run.rollOptions(1);
  EXPECT_EQ(keys(chest), std::vector<std::string>{"gold:gold:0"});
  EXPECT_EQ(run.rng.state(), state);
}

TEST(OfferFillers, TopUpAShortPool) {
  {
    // A single pool entry leaves the draw no choice, so the order is fixed: that entry, gold,
    // heal.
    RunHarness h("kael", 3);
    exhaust(*h);
    own(*h, TrinketId::Boots, 2);
    const std::vector<std::string> want = {"passive:boots:3", "gold:gold:0", "heal:heal:0"};
    EXPECT_EQ(keys(h->rollOptions()), want);
  }
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    RunHarness h("kael", seed);
    exhaust(*h);
    // Two entries: the draw decides their order, gold takes the third slot and heal is left out.
    own(*h, WeaponId::Knives, 4);
    own(*h, TrinketId::Magnet, 1);
    const std::vector<std::string> got = keys(h->rollOptions());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], "gold:gold:0");
    const std::vector<std::string> a = {"weapon:knives:5", "passive:magnet:2"};
    const std::vector<std::string> b = {"passive:magnet:2", "weapon:knives:5"};
    const std::vector<std::string> firstTwo(got.begin(), got.begin() + 2);
    EXPECT_TRUE(firstTwo == a || firstTwo == b) << got[0] << ", " << got[1];
  }
}

// ---- offer texts ---------------------------------------------------------------

TEST(OfferTexts, OwnedWeaponsShowTheNextLevelTextNewItemsTheirDescription) {
  struct Case {
    WeaponId weapon;
    int owned;
    const char* name;
    const char* text;
    const char* icon;
  };
  const Case cases[] = {
      {WeaponId::Blades, 1, "Forged Blades", "+1 blade", "blade"},
      {WeaponId::Blades, 4, "Forged Blades", "+1 blade, +40% damage", "blade"},
      {WeaponId::Storm, 3, "Storm Rune", "+2 strikes", "storm"},
      {WeaponId::Axe, 2, "Boomerang Axe", "+1 axe", "axe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Three other weapons and four trinkets at level 5, so this weapon's
    // next level is the only entry.
    RunHarness h;
    int others = 0;
    // Maxes up to three other weapons in table order, then adds the tested one. That makes four
    // weapons, so no new weapon joins, and with four maxed trinkets the only entry left is this
    // weapon's next level.
    for (int w = 0; w < WEAPON_COUNT && others < 3; ++w) {
      if (static_cast<WeaponId>(w) == c.weapon) continue;
      own(*h, static_cast<WeaponId>(w), 5);
      ++others;
    }
    own(*h, c.weapon, c.owned);
    for (TrinketId t : {TrinketId::Might, TrinketId::Haste, TrinketId::Boots, TrinketId::Magnet}) own(*h, t, 5);
    const OfferList list = h->rollOptions(1);
    ASSERT_EQ(list.count, 1);
    const UpgradeOffer& o = list.items[0];
    EXPECT_EQ(o.kind, OfferKind::Weapon);
    // An owned weapon's offer shows its next level and that level's text, not the weapon's
    // description.
    EXPECT_EQ(o.level, c.owned + 1);
    EXPECT_STREQ(o.name, c.name);
    EXPECT_STREQ(o.text, c.text);
    EXPECT_STREQ(o.icon, c.icon);
    EXPECT_FALSE(o.isNew);
  }
}

TEST(OfferTexts, NewWeaponsAndAllTrinketsShowTheirDescription) {
  RunHarness h;
  orvalith::Run& run = *h;
  // Three weapons is below the four that stop new-weapon offers, while four maxed trinkets keep
  // trinkets out.
  for (WeaponId w : {WeaponId::Blades, WeaponId::Knives, WeaponId::Whirl}) own(run, w, 5);
  for (TrinketId t : {TrinketId::Might, TrinketId::Haste, TrinketId::Boots, TrinketId::Magnet}) own(run, t, 5);
  // Left: the three weapons not owned.
  const OfferList list = run.rollOptions();
  ASSERT_EQ(list.count, 3);
  for (const UpgradeOffer& o : list) {
    SCOPED_TRACE(o.id);
    ASSERT_EQ(o.kind, OfferKind::Weapon);
    // item holds the WeaponId as an int. Every text field of a new weapon comes from its table
    // row.
    const WeaponRow& row = weaponRow(static_cast<WeaponId>(o.item));
    EXPECT_STREQ(o.id, row.id);
    EXPECT_STREQ(o.text, row.desc);
    EXPECT_STREQ(o.icon, row.icon);
    EXPECT_EQ(o.level, 1);
    EXPECT_TRUE(o.isNew);
  }

  RunHarness t;
  exhaust(*t);
  own(*t, TrinketId::Might, 3);
  // An owned trinket still shows its description, unlike an owned weapon, at its next level, 4.
  const UpgradeOffer owned = t->rollOptions(1).items[0];
  EXPECT_STREQ(owned.name, "Whetstone");
  EXPECT_STREQ(owned.text, "+12% damage");
  EXPECT_STREQ(owned.icon, "might");
  EXPECT_EQ(owned.level, 4);
  EXPECT_FALSE(owned.isNew);
}

// ---- choosing --------------------------------------------------------------------

TEST(OfferChoice, WithNothingPendingNothingHappens) {
  RunHarness h;
  orvalith::Run& run = *h;
  run.hp = 50;
  const OfferList list = run.rollOptions();
  // With pendingLevels at zero, choose changes nothing for any kind: rolled offers, a bare gold
  // filler and a bare heal filler leave items, gold and health as they were, play no sound and log
  // no event.
  for (const UpgradeOffer& o : list) run.choose(o);
  UpgradeOffer gold;
  gold.kind = OfferKind::Gold;
  run.choose(gold);
  UpgradeOffer heal;
  heal.kind = OfferKind::Heal;
  run.choose(heal);
  EXPECT_EQ(run.weapons.size(), 1);
  EXPECT_EQ(run.weapons.begin()->value.lvl, 1);
  EXPECT_EQ(run.passives.size(), 0);
  EXPECT_EQ(run.gold, 0);
  EXPECT_EQ(run.hp, 50);
  EXPECT_EQ(run.pendingLevels, 0);
  EXPECT_TRUE(h.sound.played.empty());
  EXPECT_TRUE(h.events.log.empty());
}

// One gem worth three levels: one list on show at a time, a fresh one after
// each choice, and the run resumes only after the third.
TEST(OfferChoice, ThreePendingLevelsGiveThreeSuccessiveLists) {
  RunHarness h("kael", 21);
  orvalith::Run& run = *h;
  Pickup gem;
  gem.alive = true;
  gem.kind = PickupKind::Gem;
  // The checks below show that this one gem lifts the run three levels at once, to level 4.
  gem.value = 4 + 10 + 17;
  collect(run, gem);
  EXPECT_EQ(run.level, 4);
  EXPECT_EQ(run.pendingLevels, 3);
  EXPECT_TRUE(run.paused);
  // Three levels are pending, but only one list is published.
  ASSERT_EQ(h.events.offers.size(), 1u);

  // Sums every weapon and trinket level, so that each choice can be checked to raise exactly one
  // level.
  const auto itemLevels = [&run] {
    int n = 0;
    for (const auto& [id, w] : run.weapons) n += w.lvl;
    for (const auto& [id, l] : run.passives) n += l;
    return n;
  };
  for (int choice = 1; choice <= 3; ++choice) {
    SCOPED_TRACE(choice);
    const int before = itemLevels();
    const SeededRandom rngBefore = run.rng;
    run.choose(h.events.offers.back().items[0]);
    EXPECT_EQ(itemLevels(), before + 1);
    EXPECT_EQ(run.pendingLevels, 3 - choice);
    EXPECT_EQ(run.paused, choice < 3);
    // The first two choices each publish one more list. The third publishes none and resumes the
    // run.
    EXPECT_EQ(h.events.offers.size(), static_cast<std::size_t>(choice < 3 ? choice + 1 : 3));
    if (choice < 3) {
      // The fresh list is rolled after the choice is applied.
      EXPECT_EQ(keys(h.events.offers.back()).size(), 3u);
      EXPECT_NE(run.rng.state(), rngBefore.state());
    }
  }
  // One Pick sound per choice, and one Level sound for the gem however many levels it gave.
  EXPECT_EQ(h.sound.count(Sfx::Pick), 3);
  EXPECT_EQ(h.sound.count(Sfx::Level), 1);
}

TEST(OfferChoice, GoldPouchIgnoresTheGoldFactorAndRoastChickenHeals) {
  ForgeLevels greedy{};
  // A raised Greed forge level, which the pouch must ignore by adding a flat 25.
  greedy[static_cast<int>(ForgeId::Greed)] = 5;
  RunHarness h("kael", 1, greedy);
  orvalith::Run& run = *h;
  exhaust(run);
  const OfferList fillers = run.rollOptions();
  ASSERT_EQ(fillers.count, 2);

  // choose acts only while levels are pending, so three are set by hand. The third choice below
  // clears the last one and unpauses the run.
  run.pendingLevels = 3;
  run.paused = true;
  run.choose(fillers.items[0]);
  EXPECT_EQ(run.gold, 25);

  run.choose(fillers.items[1]);  // at full health: nothing to heal, nothing shown
  EXPECT_EQ(run.hp, run.maxHp);
  EXPECT_TRUE(run.texts.empty());

  // 60 below maximum: healing 40 leaves the run 20 below and shows one "+40" text.
  run.hp = run.maxHp - 60;
  run.choose(fillers.items[1]);
  EXPECT_EQ(run.hp, run.maxHp - 20);
  ASSERT_EQ(run.texts.size(), 1u);
  EXPECT_EQ(run.texts[0].text(), "+40");
  EXPECT_FALSE(run.paused);
  // Three Pick sounds, counting the heal at full health that changed nothing.
  EXPECT_EQ(h.sound.count(Sfx::Pick), 3);
}

TEST(OfferChoice, NewWeaponsJoinAfterTheOwnedOnesAndTrinketsApplyAtOnce) {
  RunHarness h;
  orvalith::Run& run = *h;
  // The odd cooldown on the starting weapon must survive, showing that adding weapons leaves
  // existing entries as they were.
  run.weapons.find(WeaponId::Blades)->cd = -4;
  const auto offerFor = [](OfferKind kind, int item) {
    UpgradeOffer o;
    o.kind = kind;
    o.item = item;
    o.level = 1;
    o.isNew = true;
    return o;
  };
  run.pendingLevels = 4;
  run.choose(offerFor(OfferKind::Weapon, static_cast<int>(WeaponId::Whirl)));
  run.choose(offerFor(OfferKind::Weapon, static_cast<int>(WeaponId::Knives)));
  run.choose(offerFor(OfferKind::Passive, static_cast<int>(TrinketId::Vitality)));
  run.choose(offerFor(OfferKind::Passive, static_cast<int>(TrinketId::Might)));

  // Weapons iterate in acquisition order. Each new one starts at level 1 with cd 0.3 and zero ang
  // and radius.
  const WeaponId order[] = {WeaponId::Blades, WeaponId::Whirl, WeaponId::Knives};
  ASSERT_EQ(run.weapons.size(), 3);
  int i = 0;
  for (const auto& [id, w] : run.weapons) {
    EXPECT_EQ(id, order[i]);
    EXPECT_EQ(w.lvl, 1);
    EXPECT_EQ(w.cd, i == 0 ? -4 : 0.3);
    EXPECT_EQ(w.ang, 0);
    EXPECT_EQ(w.radius, 0);
    ++i;
  }
  // Vitality and Might at level 1 take effect inside choose, giving maxHp 120 and a damage factor
  // of 1.12 without a separate recalc.
  EXPECT_EQ(run.maxHp, 120);
  EXPECT_DOUBLE_EQ(run.stats.dmg, 1.12);
}

}  // namespace
}  // namespace orvalith
