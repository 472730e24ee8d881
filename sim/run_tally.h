// What a run counts for its report as it is stepped: the damage each weapon
// dealt and the kills it made, the damage the hero took, a timeline of kills
// and level, and when the bosses came. None of it decides anything in the
// run, so none of it is in the digest (sim/digest.cpp): the digest
// fingerprints what a replay must reproduce, and a report is read from it,
// not checked against it.
#pragma once

#include <array>

#include "sim/content.h"

namespace orvalith {

struct WeaponTally {
  double damage = 0;  // every hit as it landed, crits included, before the enemy's health caps it
  int kills = 0;
};

struct TimelinePoint {
  double t = 0;
  int kills = 0;
  int level = 1;
};

// The timeline holds at most this many points: when it is full every other
// point is dropped and the interval doubles, so a run of any length keeps
// points spread over all of it in fixed memory.
inline constexpr int TIMELINE_CAPACITY = 128;
inline constexpr double TIMELINE_FIRST_INTERVAL = 5;

struct RunTally {
  std::array<WeaponTally, WEAPON_COUNT> weapons{};  // by WeaponId
  double taken = 0;  // the hero's health lost to hits, after armour
  // Oldest first, from the start of the run (no kills, level 1).
  std::array<TimelinePoint, TIMELINE_CAPACITY> timeline{};
  int points = 1;
  double interval = TIMELINE_FIRST_INTERVAL;
  double nextPoint = TIMELINE_FIRST_INTERVAL;  // run time of the next point
  // Run times the King Slime and the Hollow Warlord arrived; -1 before.
  double kingAt = -1, warlordAt = -1;
};

}  // namespace orvalith
