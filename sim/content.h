// The game's fixed data: enemy kinds, weapons, trinkets, heroes, Forge
// upgrades and the experience curve. Nothing here changes at run time. Row
// order matters: the offer pool walks weapons and trinkets in table order, the
// daily hero is an index into HEROES and the menus list rows in this order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvalith {

inline constexpr double PLAYER_RADIUS = 14;  // an enemy touches the hero closer than r + 14
inline constexpr double GRID_CELL = 64;      // edge of one enemy grid cell

enum class EnemyKind : std::uint8_t { Slime, Bat, Imp, Wisp, Golem, KingSlime, Warlord };
inline constexpr int ENEMY_KIND_COUNT = 7;

struct EnemyKindRow {
  const char* kind;
  double hp, speed, dmg, r, xp, mass;
};

inline constexpr std::array<EnemyKindRow, ENEMY_KIND_COUNT> ENEMY_KINDS{{
    {"slime", 12, 52, 6, 15, 1, 1},
    {"bat", 8, 92, 5, 12, 1, 0.6},
    {"imp", 26, 64, 9, 15, 2, 1.2},
    {"wisp", 18, 110, 7, 11, 2, 0.5},
    {"golem", 90, 38, 14, 26, 5, 4},
    {"kingslime", 1800, 46, 20, 54, 60, 30},
    {"warlord", 4200, 58, 24, 62, 0, 40},
}};

inline const EnemyKindRow& kindRow(EnemyKind k) { return ENEMY_KINDS[static_cast<int>(k)]; }
inline bool isBossKind(EnemyKind k) { return k == EnemyKind::KingSlime || k == EnemyKind::Warlord; }

enum class WeaponId : std::uint8_t { Blades, Knives, Whirl, Storm, Halo, Axe };
inline constexpr int WEAPON_COUNT = 6;

struct WeaponRow {
  const char* id;
  const char* name;
  const char* icon;
  const char* desc;
  std::array<const char*, 5> levels;  // entry k-1 describes reaching level k
};

inline constexpr std::array<WeaponRow, WEAPON_COUNT> WEAPONS{{
    {"blades", "Forged Blades", "blade", "Swords that circle you and cut everything they touch.",
     {"2 orbiting blades", "+1 blade", "Wider orbit, +30% damage", "+1 blade, faster spin",
      "+1 blade, +40% damage"}},
    {"knives", "Throwing Knives", "knife", "Fires knives at the nearest enemy.",
     {"1 knife at the nearest foe", "+1 knife", "Knives pierce 1 more enemy", "+1 knife, faster",
      "+2 knives, +30% damage"}},
    {"whirl", "Whirl Slash", "whirl", "A spinning slash that knocks enemies back.",
     {"Slash around you", "Bigger slash", "+40% damage", "Slashes more often",
      "Huge slash, +40% damage"}},
    {"storm", "Storm Rune", "storm", "Lightning strikes random enemies.",
     {"2 lightning strikes", "+1 strike", "+40% damage", "+2 strikes", "Strikes chain, +40% damage"}},
    {"halo", "Flame Halo", "halo", "A ring of fire that burns nearby enemies.",
     {"Small ring of fire", "Bigger ring", "+40% damage", "Bigger ring, burns faster",
      "Blazing ring, +50% damage"}},
    {"axe", "Boomerang Axe", "axe", "Thrown axes that fly out and come back.",
     {"1 axe", "+30% damage", "+1 axe", "Axes fly farther, +30% damage", "+1 axe, +30% damage"}},
}};

inline const WeaponRow& weaponRow(WeaponId w) { return WEAPONS[static_cast<int>(w)]; }

enum class TrinketId : std::uint8_t { Might, Haste, Boots, Magnet, Vitality, Armor };
inline constexpr int TRINKET_COUNT = 6;

struct TrinketRow {
  const char* id;
  const char* name;
  const char* icon;
  const char* desc;
};

inline constexpr std::array<TrinketRow, TRINKET_COUNT> TRINKETS{{
    {"might", "Whetstone", "might", "+12% damage"},
    {"haste", "Quick Hands", "haste", "Weapons recharge 8% faster"},
    {"boots", "Swift Boots", "boots", "+10% move speed"},
    {"magnet", "Lodestone", "magnet", "+35% pickup range"},
    {"vitality", "Hearty Stew", "vitality", "+20 max health and heal 20"},
    {"armor", "Iron Plate", "armor", "Take 1 less damage per hit"},
}};

inline const TrinketRow& trinketRow(TrinketId t) { return TRINKETS[static_cast<int>(t)]; }

inline constexpr int MAX_ITEM_LEVEL = 5;
inline constexpr int MAX_WEAPONS_HELD = 4;
inline constexpr int MAX_TRINKETS_HELD = 4;

struct HeroRow {
  const char* id;
  const char* name;
  const char* title;
  WeaponId weapon;  // every run of this hero starts with it
  int cost;         // gold to unlock; 0 = owned from the start
  double hp;
  double speed;
  const char* color;
  const char* desc;
};

inline constexpr int HERO_COUNT = 4;
inline constexpr std::array<HeroRow, HERO_COUNT> HEROES{{
    {"kael", "Kael", "the Blade-smith", WeaponId::Blades, 0, 100, 150, "#5cbde0",
     "Starts with Forged Blades. Balanced and sturdy."},
    {"lyra", "Lyra", "the Ranger", WeaponId::Knives, 300, 85, 168, "#3ccf86",
     "Starts with Throwing Knives. Fast but fragile."},
    {"orin", "Orin", "the Stormcaller", WeaponId::Storm, 600, 90, 150, "#a78bfa",
     "Starts with Storm Rune. Strikes from afar."},
    {"brann", "Brann", "the Ironclad", WeaponId::Axe, 1000, 140, 138, "#ffb36b",
     "Starts with Boomerang Axe. Slow but very tough."},
}};

// The row with this id, or the first hero when none has it, so a save naming
// an unknown hero still starts a run.
const HeroRow& heroById(std::string_view id);

enum class ForgeId : std::uint8_t { Power, Health, Speed, Magnet, Greed, Growth, Revive };
inline constexpr int FORGE_COUNT = 7;

struct ForgeRow {
  const char* id;
  const char* name;
  const char* desc;
  int max;
  int baseCost;  // price of the first level
  int costStep;  // added per level already bought
  int cost(int n) const { return baseCost + costStep * n; }
};

inline constexpr std::array<ForgeRow, FORGE_COUNT> FORGE_UPGRADES{{
    {"power", "Tempered Steel", "+6% damage per level", 5, 50, 60},
    {"health", "Iron Heart", "+12 max health per level", 5, 40, 50},
    {"speed", "Light Step", "+4% move speed per level", 5, 60, 60},
    {"magnet", "Lodestone Core", "+15% pickup range per level", 5, 40, 40},
    {"greed", "Lucky Coin", "+12% gold found per level", 5, 80, 80},
    {"growth", "Quick Study", "+6% experience per level", 5, 70, 70},
    {"revive", "Second Wind", "Come back once per run with half health", 1, 900, 0},
}};

// Index of the Forge row with this id, or -1.
int forgeIndex(std::string_view id);

// Forge levels as stored by the player, by FORGE_UPGRADES position. A stored
// level above a row's max is used as it is.
using ForgeLevels = std::array<double, FORGE_COUNT>;

// Experience needed to leave level L (L >= 1).
double xpForLevel(int level);

}  // namespace orvalith
