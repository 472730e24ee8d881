// The hero's weapons (weapons.cpp).
#pragma once

#include "sim/run.h"

namespace orvalith {

// Every held weapon acts once, in the order they were taken, then the knives
// and axes in flight move and strike.
void updateWeapons(Run& run, double dt);

}  // namespace orvalith
