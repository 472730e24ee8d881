// Text ids of the simulation's enumerations, as tools and the interface print them.
#include "sim/records.h"
#include "sim/run_events.h"

namespace orvalith {

// Indexes by the enumerator's value, so the list must follow PickupKind's declaration order:
// Chest, the fifth, is index 4.
const char* pickupKindName(PickupKind k) {
  static constexpr const char* names[] = {"gem", "coin", "heart", "magnet", "chest"};
  return names[static_cast<int>(k)];
}

const char* offerKindName(OfferKind k) {
  // One entry per OfferKind in declaration order, Weapon first.
  static constexpr const char* names[] = {"weapon", "passive", "gold", "heal"};
  return names[static_cast<int>(k)];
}

const char* sfxName(Sfx s) {
  // Seventeen names, one per Sfx enumerator in declaration order; "ui" and "buy" are the two
  // interface sounds at the end.
  static constexpr const char* names[] = {"hit",  "kill",  "gem",   "coin", "hurt", "level",
                                          "pick", "whirl", "zap",   "throw", "boss", "chest",
                                          "heal", "lose",  "win",   "ui",   "buy"};
  return names[static_cast<int>(s)];
}

}  // namespace orvalith
