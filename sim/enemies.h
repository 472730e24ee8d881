// The horde (enemies.cpp): the enemy grid's queries over the run's pool, the
// enemies' part of a step and what a contact hit does to the hero.
#pragma once

#include "sim/run.h"

namespace orvalith {

inline void rebuildGrid(Run& run) { run.grid.rebuild(run.enemies); }

// Chase, weave, boss charges, knockback, separation, contact and recycling.
void updateEnemies(Run& run, double dt);
// A contact hit of dmg before armour; may revive the hero or end the run.
void hurt(Run& run, double dmg);

// Calls visit(index) for every enemy alive at its visit whose centre lies
// within r + e.r of (x, y), in the grid's order (see EnemyGrid::near).
template <class Visit>
void near(const Run& run, double x, double y, double r, Visit&& visit) {
  run.grid.near(run.enemies, x, y, r, visit);
}

// The live enemy strictly closest within maxR, earliest in the pool on a
// tie, skipping the indices in exclude; NO_ENEMY when none.
int nearest(const Run& run, double x, double y, double maxR, const int* exclude = nullptr, int excludeCount = 0);

}  // namespace orvalith
