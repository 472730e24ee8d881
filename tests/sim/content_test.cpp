/*
 * Checks the static game content and its lookup helpers against exact numbers. It covers the
 * experience curve from xpForLevel, the half-up rounding helper, and hero lookup with its fallback
 * row. It also checks that the weapon, trinket and enemy tables are ordered to match their id
 * enums, and the Forge price rows. Each test reads the tables directly, so any edit to a row, a
 * formula or an enum order fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/content.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

TEST(XpCurve, KnownValuesAndTotals) {
  // Each pair is a level and the experience needed to leave it; e.g. level 3 needs 17.
  const std::vector<std::pair<int, double>> known = {{1, 4},  {2, 10}, {3, 17},  {4, 25},  {5, 34},
                                                     {6, 43}, {7, 54}, {8, 66},  {9, 78},  {10, 91},
                                                     {15, 166}, {20, 259}, {25, 368}, {30, 492}};
  for (const auto& [level, want] : known) EXPECT_EQ(xpForLevel(level), want) << "level " << level;

  // toTen sums the needs of levels 1 to 9, which is what it takes to reach level 10:
  // 4+10+17+25+34+43+54+66+78 = 331. toTwenty sums levels 1 to 19 in the same loop.
  double toTen = 0, toTwenty = 0;
  for (int l = 1; l < 20; ++l) {
    if (l < 10) toTen += xpForLevel(l);
    toTwenty += xpForLevel(l);
  }
  EXPECT_EQ(toTen, 331);
  EXPECT_EQ(toTwenty, 1940);
}

// Halves never occur on the curve, so the choice of rounding rule cannot move
// any value: every need is the integer nearest to the raw formula, and the
// curve keeps rising.
TEST(XpCurve, NeverLandsOnAHalfAndKeepsRising) {
  double prev = 0;
  for (int l = 1; l <= 100; ++l) {
    // The curve's formula written out here. For level 3 it gives 4 + 10 + 2^1.8 × 0.8 ≈ 16.79,
    // whose nearest integer is 17, matching the table above.
    const double raw = 4 + (l - 1) * 5.0 + std::pow(l - 1.0, 1.8) * 0.8;
    const double need = xpForLevel(l);
    // An exact .5 fraction is the only case where half-up and other rounding rules would disagree,
    // so ruling it out makes the rule irrelevant for levels 1 to 100.
    EXPECT_NE(raw - std::floor(raw), 0.5) << "level " << l;
    EXPECT_LT(std::abs(need - raw), 0.5) << "level " << l;
    EXPECT_EQ(need, std::floor(need)) << "level " << l;
    EXPECT_GT(need, prev) << "level " << l;
    prev = need;
  }
}

// Ties go toward positive infinity, not away from zero, so -2.5 becomes -2 and -0.5 becomes 0,
// while -2.51 is no tie and becomes -3.
TEST(Rounding, HalvesRoundUpAlsoBelowZero) {
  EXPECT_EQ(roundHalfUp(2.5), 3);
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  EXPECT_EQ(roundHalfUp(-2.51), -3);
  EXPECT_EQ(roundHalfUp(0.5), 1);
  EXPECT_EQ(roundHalfUp(1.49), 1);
  EXPECT_EQ(roundHalfUp(-0.5), 0);
}

// Unknown ids, including the empty string, a different case and a trailing space, return the first
// row itself, which is checked by address rather than by id.
TEST(Heroes, LookupByIdFallsBackToTheFirstHero) {
  EXPECT_STREQ(heroById("lyra").id, "lyra");
  EXPECT_STREQ(heroById("brann").id, "brann");
  for (const char* unknown : {"", "nobody", "Kael", "lyra "}) {
    EXPECT_EQ(&heroById(unknown), &HEROES[0]) << "'" << unknown << "'";
  }
}

TEST(Heroes, RowsCarryTheirStartingWeaponAndBaseStats) {
  struct Want {
    const char* id;
    WeaponId weapon;
    int cost;
    double hp, speed;
  };
  // The rows are listed in HEROES order, and the loop indexes this array up to HERO_COUNT.
  const Want want[] = {{"kael", WeaponId::Blades, 0, 100, 150},
                       {"lyra", WeaponId::Knives, 300, 85, 168},
                       {"orin", WeaponId::Storm, 600, 90, 150},
                       {"brann", WeaponId::Axe, 1000, 140, 138}};
  for (int i = 0; i < HERO_COUNT; ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_STREQ(HEROES[i].id, want[i].id);
    EXPECT_EQ(HEROES[i].weapon, want[i].weapon);
    EXPECT_EQ(HEROES[i].cost, want[i].cost);
    EXPECT_EQ(HEROES[i].hp, want[i].hp);
    EXPECT_EQ(HEROES[i].speed, want[i].speed);
  }
}

// The offer pool walks these tables in order, and the id enums index them.
TEST(Tables, WeaponAndTrinketOrderMatchesTheirIds) {
  const char* weapons[] = {"blades", "knives", "whirl", "storm", "halo", "axe"};
  const char* trinkets[] = {"might", "haste", "boots", "magnet", "vitality", "armor"};
  // Each index is cast to its enum, so enum value i must name row i of each table.
  for (int i = 0; i < WEAPON_COUNT; ++i) EXPECT_STREQ(weaponRow(static_cast<WeaponId>(i)).id, weapons[i]);
  for (int i = 0; i < TRINKET_COUNT; ++i) EXPECT_STREQ(trinketRow(static_cast<TrinketId>(i)).id, trinkets[i]);
  const char* kinds[] = {"slime", "bat", "imp", "wisp", "golem", "kingslime", "warlord"};
  for (int i = 0; i < ENEMY_KIND_COUNT; ++i) EXPECT_STREQ(kindRow(static_cast<EnemyKind>(i)).kind, kinds[i]);
  EXPECT_TRUE(isBossKind(EnemyKind::KingSlime));
  EXPECT_TRUE(isBossKind(EnemyKind::Warlord));
  EXPECT_FALSE(isBossKind(EnemyKind::Golem));
}

TEST(Forge, PricesLevelByLevelAndInTotal) {
  const std::vector<std::pair<const char*, std::vector<int>>> prices = {
      {"power", {50, 110, 170, 230, 290}},  {"health", {40, 90, 140, 190, 240}},
      {"speed", {60, 120, 180, 240, 300}},  {"magnet", {40, 80, 120, 160, 200}},
      {"greed", {80, 160, 240, 320, 400}},  {"growth", {70, 140, 210, 280, 350}},
      {"revive", {900}}};
  // The summed prices come to 850 + 700 + 900 + 600 + 1200 + 1050 + 900 = 6200.
  int total = 0;
  for (const auto& [id, list] : prices) {
    const int i = forgeIndex(id);
    // ASSERT ends the test before a missing id could index the table with -1.
    ASSERT_GE(i, 0) << id;
    const ForgeRow& row = FORGE_UPGRADES[i];
    EXPECT_EQ(row.max, static_cast<int>(list.size())) << id;
    for (int n = 0; n < row.max; ++n) EXPECT_EQ(row.cost(n), list[n]) << id << " level " << n;
    for (int n = 0; n < row.max; ++n) total += row.cost(n);
  }
  EXPECT_EQ(total, 6200);
  const ForgeRow& revive = FORGE_UPGRADES[forgeIndex("revive")];
  // The revive row has a single level, yet cost answers 900 for any level past it.
  for (int n : {1, 3, 7}) EXPECT_EQ(revive.cost(n), 900);
  EXPECT_EQ(forgeIndex("nothing"), -1);
  // Run construction reads the stored levels by these ids.
  const std::pair<const char*, ForgeId> ids[] = {{"power", ForgeId::Power},   {"health", ForgeId::Health},
                                                 {"speed", ForgeId::Speed},   {"magnet", ForgeId::Magnet},
                                                 {"greed", ForgeId::Greed},   {"growth", ForgeId::Growth},
                                                 {"revive", ForgeId::Revive}};
  // An id's position in FORGE_UPGRADES must equal its ForgeId value.
  for (const auto& [id, fid] : ids) EXPECT_EQ(forgeIndex(id), static_cast<int>(fid)) << id;
}

}  // namespace
}  // namespace orvalith
