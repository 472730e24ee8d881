// Loot on the field (pickups.cpp).
#pragma once

#include "sim/run.h"

namespace orvalith {

// Puts a pickup in a free pool record, or a new one, tossed with a random
// drift.
void drop(Run& run, PickupKind kind, double x, double y, double value, int tier = 0);
// A gem of that experience; on a crowded field the value joins a gem already
// lying there instead.
void dropGem(Run& run, double x, double y, double value);
// Drift, the pull towards the hero and collection; counts the live gems.
void updatePickups(Run& run, double dt);
// What a pickup gives when it reaches the hero; the record dies.
void collect(Run& run, Pickup& p);

}  // namespace orvalith
