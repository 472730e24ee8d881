/*
 * Turns the run's tally into a report and keeps that tally up to date. tallyHit, tallyKill and
 * tallyHurt add to per-weapon and total counts as the step deals and takes damage; tallyStep,
 * after each step, notes the first time each boss flag is seen and samples kills and level onto
 * the timeline. The timeline never exceeds TIMELINE_CAPACITY points: when full it keeps every
 * other point and doubles the interval. reportOf copies the held weapons, computes shares, sorts
 * them by damage and adds a point for the present moment.
 */
#include "sim/run_report.h"

#include <algorithm>

#include "sim/run.h"

namespace orvalith {

std::optional<WeaponId> RunReport::top() const {
  // None when no weapon is held or the leader dealt nothing.
  if (weaponCount == 0 || weapons[0].damage <= 0) return std::nullopt;
  return weapons[0].id;
}

RunReport reportOf(const Run& run) {
  RunReport r;
  for (const auto& entry : run.weapons) {
    const WeaponTally& tally = run.tally.weapons[static_cast<std::size_t>(entry.key)];
    WeaponLine& line = r.weapons[static_cast<std::size_t>(r.weaponCount++)];
    line.id = entry.key;
    line.level = entry.value.lvl;
    line.damage = tally.damage;
    line.kills = tally.kills;
    r.dealt += tally.damage;
  }
  // Damage of 300 and 100 gives shares 0.75 and 0.25; with nothing dealt every share is 0.
  for (WeaponLine& line : r.weapons) line.share = r.dealt > 0 ? line.damage / r.dealt : 0;
  // Stable, so equal damage keeps the order the weapons were taken in.
  std::stable_sort(r.weapons.begin(), r.weapons.begin() + r.weaponCount,
                   [](const WeaponLine& a, const WeaponLine& b) { return a.damage > b.damage; });
  r.taken = run.tally.taken;
  std::copy_n(run.tally.timeline.begin(), run.tally.points, r.timeline.begin());
  r.points = run.tally.points;
  // Adds a closing point for the current time unless the last one already has it.
  if (r.points == 0 || r.timeline[static_cast<std::size_t>(r.points - 1)].t < run.t) {
    r.timeline[static_cast<std::size_t>(r.points++)] = {run.t, run.kills, run.level};
  }
  r.kingAt = run.tally.kingAt;
  r.warlordAt = run.tally.warlordAt;
  return r;
}

void tallyHit(Run& run, WeaponId by, double dealt) { run.tally.weapons[static_cast<std::size_t>(by)].damage += dealt; }

void tallyKill(Run& run, WeaponId by) { ++run.tally.weapons[static_cast<std::size_t>(by)].kills; }

void tallyHurt(Run& run, double taken) { run.tally.taken += taken; }

void tallyStep(Run& run) {
  RunTally& tally = run.tally;
  // The first step that sees the spawn flag records the time; kingAt stays fixed after that.
  if (run.kingSpawned && tally.kingAt < 0) tally.kingAt = run.t;
  if (run.warlordSpawned && tally.warlordAt < 0) tally.warlordAt = run.t;
  if (run.t < tally.nextPoint) return;
  if (tally.points == TIMELINE_CAPACITY) {
    // Keeps the even-indexed points: with capacity 8, points 0, 2, 4 and 6 move to slots 0 to 3.
    for (int i = 0; i < TIMELINE_CAPACITY / 2; ++i) {
      tally.timeline[static_cast<std::size_t>(i)] = tally.timeline[static_cast<std::size_t>(2 * i)];
    }
    tally.points = TIMELINE_CAPACITY / 2;
    tally.interval *= 2;
    // The next sample is due one doubled interval after the last point kept.
    tally.nextPoint = tally.timeline[static_cast<std::size_t>(tally.points - 1)].t + tally.interval;
    if (run.t < tally.nextPoint) return;
  }
  tally.timeline[static_cast<std::size_t>(tally.points++)] = {run.t, run.kills, run.level};
  tally.nextPoint += tally.interval;
  // A step longer than the interval (never in the game) must not leave the
  // next point behind the clock.
  if (tally.nextPoint <= run.t) tally.nextPoint = run.t + tally.interval;
}

}  // namespace orvalith
