/*
 * Linear lookups in the fixed hero and Forge tables, and the experience curve.
 */
#include "sim/content.h"

#include "sim/sim_math.h"

namespace orvalith {

const HeroRow& heroById(std::string_view id) {
  for (const HeroRow& h : HEROES) {
    if (id == h.id) return h;
  }
  return HEROES[0];
}

int forgeIndex(std::string_view id) {
  for (int i = 0; i < FORGE_COUNT; ++i) {
    if (id == FORGE_UPGRADES[i].id) return i;
  }
  return -1;
}

double xpForLevel(int level) {
  const double l1 = level - 1;
  // Level 2: l1 is 1, so 4 + 5 + 0.8 gives 9.8, rounded to 10.
  return roundHalfUp(4 + l1 * 5 + smath::pow(l1, 1.8) * 0.8);
}

}  // namespace orvalith
