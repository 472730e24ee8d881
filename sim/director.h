// What enters the world and when (director.cpp): the step's spawns on the
// director's schedule, the enemy pool's allocation and the spawn rectangle.
// The rng draws made here, in this order, are what make a daily run the same
// for every player.
#pragma once

#include "sim/run.h"

namespace orvalith {

struct SpawnOptions {
  bool elite = false;
  int tint = 0;
};

struct KindChoice {
  EnemyKind kind;
  int tint;
};

// The schedule's work for one step: steady spawns, then at most one swarm,
// one elite and each boss once.
void director(Run& run, double dt);
// Fills a dead pool record, or appends one, with an enemy scaled to the run's
// minute; the record's index, or NO_ENEMY when the pool cap refuses it.
int spawn(Run& run, EnemyKind kind, double x, double y, SpawnOptions options = {});
// A point on the rectangle just outside the view (extra units farther out),
// uniform along its perimeter.
Point edgePoint(Run& run, double extra = 0);
// The kind and tint of the next steady spawn, from the minute's band.
KindChoice pickKind(Run& run);

}  // namespace orvalith
