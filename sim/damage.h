// Hits and deaths (damage.cpp).
#pragma once

#include "sim/run.h"

namespace orvalith {

// A hit on a live enemy (a dead one is ignored): the critical roll, the
// knockback (kx, ky) divided by its mass, the damage number in color, and
// its death when its health runs out.
void damage(Run& run, int enemy, double amount, double kx = 0, double ky = 0, const char* color = "#ffffff");
// The enemy's death: its burst, its gem and its loot by rank.
void kill(Run& run, int enemy);

}  // namespace orvalith
