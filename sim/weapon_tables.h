// The numbers behind each weapon level. Damage is before the run's damage
// factor, cooldowns before the cooldown factor. A multiplier belongs to the
// level where it first appears and stays for every higher level.
#pragma once

#include <array>

namespace orvalith {

struct BladesLevel {
  int count;
  double radius, spin, dmg;
};
inline constexpr std::array<BladesLevel, 5> BLADES_LEVELS{{
    {2, 74, 3.3, 13},
    {3, 74, 3.3, 13},
    {3, 92, 3.3, 13 * 1.3},
    {4, 92, 4.4, 13 * 1.3},
    {5, 92, 4.4, 13 * 1.3 * 1.4},
}};

struct KnivesLevel {
  double cd;
  int count;
  double dmg;
  int pierce;
};
inline constexpr std::array<KnivesLevel, 5> KNIVES_LEVELS{{
    {0.85, 1, 12, 1},
    {0.85, 2, 12, 1},
    {0.85, 2, 12, 2},
    {0.62, 3, 12, 2},
    {0.62, 5, 12 * 1.3, 2},
}};

struct WhirlLevel {
  double cd, radius, dmg;
};
inline constexpr std::array<WhirlLevel, 5> WHIRL_LEVELS{{
    {2.6, 95, 18},
    {2.6, 125, 18},
    {2.6, 125, 18 * 1.4},
    {1.9, 125, 18 * 1.4},
    {1.9, 175, 18 * 1.4 * 1.4},
}};

struct StormLevel {
  double cd;
  int strikes;
  double dmg;
  bool chain;
};
inline constexpr std::array<StormLevel, 5> STORM_LEVELS{{
    {1.5, 2, 24, false},
    {1.5, 3, 24, false},
    {1.5, 3, 24 * 1.4, false},
    {1.5, 5, 24 * 1.4, false},
    {1.5, 5, 24 * 1.4 * 1.4, true},
}};

struct HaloLevel {
  double radius, interval, dmg;
};
inline constexpr std::array<HaloLevel, 5> HALO_LEVELS{{
    {60, 0.35, 5},
    {78, 0.35, 5},
    {78, 0.35, 5 * 1.4},
    {96, 0.25, 5 * 1.4},
    {112, 0.25, 5 * 1.4 * 1.5},
}};

struct AxeLevel {
  double cd;
  int count;
  double speed, dmg;
};
inline constexpr std::array<AxeLevel, 5> AXE_LEVELS{{
    {1.6, 1, 430, 20},
    {1.6, 1, 430, 20 * 1.3},
    {1.6, 2, 430, 20 * 1.3},
    {1.6, 2, 540, 20 * 1.3 * 1.3},
    {1.6, 3, 540, 20 * 1.3 * 1.3 * 1.3},
}};

// Projectiles and blades work around this point above the hero's feet.
inline constexpr double LAUNCH_HEIGHT = 18;

}  // namespace orvalith
