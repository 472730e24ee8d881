// The plain records a run is made of. Enemies and pickups live in pools that
// reuse dead records; effect and projectile lists keep creation order. Other
// records refer to an enemy by its index in the run's enemy pool, which stays
// valid for the whole run because the pool never shrinks or reorders.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/content.h"

namespace orvalith {

inline constexpr int NO_ENEMY = -1;

struct Enemy {
  bool alive = false;  // false: a free pool slot that every operation skips
  EnemyKind kind = EnemyKind::Slime;
  double x = 0, y = 0;
  double kx = 0, ky = 0;  // knockback velocity, fades each step
  double hp = 0, maxHp = 0;
  double r = 0;
  double speed = 0;  // grows for the Warlord
  double dmg = 0;    // one contact hit, before armour
  double xp = 0;     // value of the gem dropped on death
  double mass = 0;
  double flash = 0;  // seconds of white hit flash left
  double anim = 0;   // animation clock, starts at a random phase
  int tint = 0;      // colour variant 0..3, already folded into hp and xp
  bool elite = false;
  bool boss = false;
  double scale = 1;      // drawing scale: 1.6 for an elite
  double contactCd = 0;  // seconds until it may hurt the hero again; may go below 0
  // Run times before which the blades, halo and axes may not hit it again.
  double orbitCd = 0, haloCd = 0, axeCd = 0;
  int whirlId = -1;  // number of the last whirl slash that hit it
  double charge = 0;  // seconds of boss charge left
  double chargeVx = 0, chargeVy = 0;
  double ai = 0;  // seconds until a boss may start its next charge
};

enum class PickupKind : std::uint8_t { Gem, Coin, Heart, Magnet, Chest };
const char* pickupKindName(PickupKind k);

struct Pickup {
  bool alive = false;
  PickupKind kind = PickupKind::Gem;
  double x = 0, y = 0;
  double value = 0;  // gem: experience; coin: gold before scaling; else 0
  int tier = 0;      // gem size class 0..2, drawn as gem_{tier}
  bool pull = false;  // flying to the hero; never set back
  double vx = 0, vy = 0;  // drift from the toss, used while not pulled
  double bob = 0;         // idle bobbing phase, radians
};

// Gem size class for an experience value.
inline int gemTier(double value) { return value >= 20 ? 2 : (value >= 4 ? 1 : 0); }

struct Particle {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  double life = 0;
  double max = 0.8;
  const char* color = "";
  double size = 0;
  double grav = 380;
  double drag = 2.5;
};

struct FloatingText {
  double x = 0, y = 0;  // horizontal centre and baseline
  // Damage numbers, heals and hurts fit easily; a fixed buffer keeps the
  // frame step free of allocation.
  std::array<char, 24> buf{};
  std::uint8_t len = 0;
  const char* color = "";
  double size = 0;
  double life = 0;
  std::string_view text() const { return {buf.data(), len}; }
};

struct Ring {
  double x = 0, y = 0;
  double r = 0;  // full radius it grows to
  double life = 0;
  double max = 0;
  const char* color = "";
  double width = 0;
};

struct Point {
  double x = 0, y = 0;
};

struct Bolt {
  std::array<Point, 8> pts{};
  double life = 0;
};

struct Knife {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  double dmg = 0;
  int pierce = 0;  // enemies it may still hit
  double life = 0;
  // Enemies already struck; a knife never pierces more than two.
  std::array<int, 2> hit{NO_ENEMY, NO_ENEMY};
  int hitCount = 0;
};

struct Axe {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  double t = 0;  // seconds since the throw; 99 once caught
  double dur = 1.2;
  double dmg = 0;
  double rot = 0;
};

struct WeaponState {
  int lvl = 1;
  double cd = 0.3;    // seconds until a cooldown weapon may act
  double ang = 0;     // blades: orbit angle; 0 for the others
  double radius = 0;  // halo: burn radius of its level, set at its first step; 0 for the others
};

enum class OfferKind : std::uint8_t { Weapon, Passive, Gold, Heal };
const char* offerKindName(OfferKind k);

struct UpgradeOffer {
  OfferKind kind = OfferKind::Gold;
  int item = 0;  // WeaponId or TrinketId for weapon and passive offers
  const char* id = "";
  int level = 0;  // the level the item will have; 0 for the fillers
  const char* name = "";
  const char* text = "";
  const char* icon = "";
  bool isNew = false;
};

// At most three offers are ever shown at once.
struct OfferList {
  std::array<UpgradeOffer, 3> items{};
  int count = 0;
  const UpgradeOffer* begin() const { return items.data(); }
  const UpgradeOffer* end() const { return items.data() + count; }
};

}  // namespace orvalith
