// The level-up offer for one step of an item (offers.cpp): what a roll
// draws, and what a run read back from a snapshot rebuilds its last offers
// from.
#pragma once

#include "sim/records.h"

namespace orvalith {

// The offer of kind for item (a WeaponId or TrinketId; 0 for the fillers)
// held at ownedLevel (0 when not held yet; ignored for the fillers).
UpgradeOffer upgradeOffer(OfferKind kind, int item, int ownedLevel);

}  // namespace orvalith
