// Loot on the field: tossed, drifting, pulled to the hero within the pickup
// radius, and collected for experience, gold, health, a gem pull or a chest.
#include "sim/pickups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/effects.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

// Compared with the live gem count of the previous update, not the current one.
constexpr int GEM_MERGE_THRESHOLD = 380;
constexpr double COLLECT_RADIUS = 18;

// The combo grows with each gem caught within 0.5 seconds of the last and raises the sound's
// pitch.
void collectGem(Run& run, const Pickup& p) {
  ++run.gemCombo;
  run.gemComboT = 0.5;
  run.sound.play(Sfx::Gem, run.gemCombo);
  run.xp += p.value * run.stats.xp;
  // One large gem can cross several thresholds; each adds a pending level and moves xpNext to the
  // next level's requirement.
  while (run.xp >= run.xpNext) {
    run.xp -= run.xpNext;
    ++run.level;
    run.xpNext = xpForLevel(run.level);
    ++run.pendingLevels;
  }
  // While already paused the levels only accumulate; choose() presents them.
  if (run.pendingLevels > 0 && !run.paused) {
    run.paused = true;
    run.sound.play(Sfx::Level, 0);
    run.rings.push_back({run.px, run.py - 20, 120, 0.5, 0.5, "#ffe14d", 8});
    run.offers = run.rollOptions();
    run.ev.levelUp(run.offers);
  }
}

// The chest's offer is applied at once through choose(), which needs a pending level, so one is
// added first; afterwards the run stays paused only if levels were already pending.
void collectChest(Run& run) {
  run.sound.play(Sfx::Chest, 0);
  // When the pool is empty the single offer is the gold filler.
  const OfferList rolled = run.rollOptions(1);
  const UpgradeOffer offer = rolled.items[0];
  // With fx.next() at 0.5 the roll is 15 + 7 = 22; only the scaled value is added to gold.
  const int roll = 15 + static_cast<int>(std::floor(run.fx.next() * 15));
  run.gold += roundHalfUp(roll * run.stats.gold);
  ++run.pendingLevels;
  run.choose(offer);
  run.paused = run.pendingLevels > 0;

  // "Chest: {name} (level {n}) and {roll} gold"; the toast names the unscaled roll.
  char buf[96];
  int len = 0;
  if (offer.kind == OfferKind::Weapon || offer.kind == OfferKind::Passive) {
    len = std::snprintf(buf, sizeof buf, "Chest: %s (level %d) and %d gold", offer.name, offer.level, roll);
  } else {
    len = std::snprintf(buf, sizeof buf, "Chest: %s and %d gold", offer.name, roll);
  }
  // snprintf returns the untruncated length, or a negative one on error; the clamp keeps the view
  // inside buf.
  run.ev.toast(std::string_view(buf, static_cast<std::size_t>(std::clamp(len, 0, static_cast<int>(sizeof buf) - 1))),
               offer.icon);
  burst(run, run.px, run.py - 20, "#f3c86b", 24, 260, 5);
}

}  // namespace

void drop(Run& run, PickupKind kind, double x, double y, double value, int tier) {
  // The first dead record is reused; the list only grows when none is free.
  auto slot = std::find_if(run.pickups.begin(), run.pickups.end(), [](const Pickup& p) { return !p.alive; });
  if (slot == run.pickups.end()) slot = run.pickups.insert(run.pickups.end(), Pickup{});
  Pickup& p = *slot;
  p.alive = true;
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.value = value;
  p.tier = tier;
  p.pull = false;
  // With fx.next() at 0.5 the toss is (0, -80): sideways drift centred on zero, always upward.
  p.vx = (run.fx.next() - 0.5) * 60;
  p.vy = -60 - run.fx.next() * 40;
  p.bob = run.fx.next() * 6;
}

void dropGem(Run& run, double x, double y, double value) {
  // The new drop's position is discarded; the first live gem not yet flying takes the value, and
  // its tier is recomputed (3 + 2 = 5 gives tier 1).
  if (run.gemCount > GEM_MERGE_THRESHOLD) {
    // A crowded field: the experience joins a gem already lying there.
    for (Pickup& p : run.pickups) {
      if (p.alive && p.kind == PickupKind::Gem && !p.pull) {
        p.value += value;
        p.tier = gemTier(p.value);
        return;
      }
    }
  }
  drop(run, PickupKind::Gem, x, y, value, gemTier(value));
}

void updatePickups(Run& run, double dt) {
  const double m = run.stats.magnet;
  // Per-step velocity decay independent of the step length: at dt = 1/60 about 0.905.
  const double drift = smath::exp(-6 * dt);
  // Recounted from zero during the walk, for dropGem's merge test.
  run.gemCount = 0;
  // Collecting never drops new pickups, so the walk sees a list of fixed size.
  for (Pickup& p : run.pickups) {
    if (!p.alive) continue;
    if (p.kind == PickupKind::Gem) ++run.gemCount;
    p.bob += 4 * dt;
    if (!p.pull) {
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.vx *= drift;
      p.vy *= drift;
      const double d2 = dist2(p.x, p.y, run.px, run.py);
      // The flight starts at the next update.
      if (d2 < m * m || (p.kind == PickupKind::Chest && d2 < 1600)) p.pull = true;
      continue;
    }
    const double tx = run.px;
    // Aims 16 units above the hero's position.
    const double ty = run.py - 16;
    double d = smath::length(tx - p.x, ty - p.y);
    // Keeps the normalisation below from dividing by zero.
    if (d == 0) d = 1;
    // Faster when closer: d = 400 gives 520 + 200/2 = 620; from d = 40 down the divisor is held at
    // 0.2, capping speed at 1520.
    const double speed = 520 + 200 / std::max(0.2, d / 200);
    const double step = speed * dt;
    const double dx = (tx - p.x) / d;
    const double dy = (ty - p.y) / d;
    p.x += dx * step;
    p.y += dy * step;
    // Tests the distance measured before this step's move.
    if (d < COLLECT_RADIUS) collect(run, p);
  }
}

void collect(Run& run, Pickup& p) {
  p.alive = false;
  switch (p.kind) {
    case PickupKind::Gem:
      collectGem(run, p);
      break;
    case PickupKind::Coin:
      // At least 1 gold, even when value times the gold multiplier rounds to 0.
      run.gold += std::max(1.0, roundHalfUp(p.value * run.stats.gold));
      run.sound.play(Sfx::Coin, 0);
      break;
    case PickupKind::Heart:
      run.heal(30);
      run.sound.play(Sfx::Heal, 0);
      break;
    case PickupKind::Magnet:
      // Every gem on the field starts flying, whatever the distance.
      for (Pickup& g : run.pickups) {
        if (g.alive && g.kind == PickupKind::Gem) g.pull = true;
      }
      run.sound.play(Sfx::Pick, 0);
      run.ev.toast("Every gem is flying to you!", "magnet");
      break;
    case PickupKind::Chest:
      collectChest(run);
      break;
  }
}

}  // namespace orvalith
