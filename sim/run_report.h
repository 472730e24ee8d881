// The report of a run as it stands: what each weapon carried did, sorted by
// damage, the damage the hero took, and the timeline of kills and level with
// the bosses' arrivals. The same for a run played, replayed or simulated,
// since the counts are made by the step itself (sim/run_tally.h).
#pragma once

#include <array>
#include <optional>

#include "sim/run_tally.h"

namespace orvalith {

class Run;

struct WeaponLine {
  WeaponId id = WeaponId::Blades;
  int level = 1;  // at the end
  double damage = 0;
  int kills = 0;
  double share = 0;  // of the damage all weapons dealt, 0 to 1; 0 when none was dealt
};

struct RunReport {
  // Every weapon carried, most damage first; equal damage keeps the order
  // they were taken in.
  std::array<WeaponLine, WEAPON_COUNT> weapons{};
  int weaponCount = 0;
  double dealt = 0;  // by all weapons together
  double taken = 0;
  // The run's timeline points, then one for the moment the report was made.
  std::array<TimelinePoint, TIMELINE_CAPACITY + 1> timeline{};
  int points = 0;
  double kingAt = -1, warlordAt = -1;

  const WeaponLine* begin() const { return weapons.data(); }
  const WeaponLine* end() const { return weapons.data() + weaponCount; }
  // The weapon that dealt the most damage; none before any weapon dealt any.
  std::optional<WeaponId> top() const;
};

RunReport reportOf(const Run& run);

// Called by the step: the counts a hit and a kill by a weapon add, the
// hero's loss to a hit, and (once per step, after it) the timeline and the
// bosses' arrivals.
void tallyHit(Run& run, WeaponId by, double dealt);
void tallyKill(Run& run, WeaponId by);
void tallyHurt(Run& run, double taken);
void tallyStep(Run& run);

}  // namespace orvalith
