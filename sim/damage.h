// Hits and deaths (damage.cpp).
#pragma once

#include <optional>

#include "sim/run.h"

namespace orvalith {

// A hit on a live enemy (a dead one is ignored): the critical roll, the
// knockback (kx, ky) divided by its mass, the damage number in color, and
// its death when its health runs out. striker: the weapon that struck, counted
// for the run's report; none for what no weapon did (a Second Wind).
void damage(Run& run, int enemy, double amount, double kx = 0, double ky = 0, const char* color = "#ffffff",
            std::optional<WeaponId> striker = std::nullopt);
// The enemy's death: its burst, its gem and its loot by rank; striker as for damage.
void kill(Run& run, int enemy, std::optional<WeaponId> striker = std::nullopt);

}  // namespace orvalith
