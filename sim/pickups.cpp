// Loot on the field: tossed, drifting, pulled to the hero within the pickup
// radius, and collected for experience, gold, health, a gem pull or a chest.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/run.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

constexpr int GEM_MERGE_THRESHOLD = 380;
constexpr double COLLECT_RADIUS = 18;

}  // namespace

void Run::drop(PickupKind kind, double x, double y, double value, int tier) {
  auto slot = std::find_if(pickups.begin(), pickups.end(), [](const Pickup& p) { return !p.alive; });
  if (slot == pickups.end()) slot = pickups.insert(pickups.end(), Pickup{});
  Pickup& p = *slot;
  p.alive = true;
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.value = value;
  p.tier = tier;
  p.pull = false;
  p.vx = (fx.next() - 0.5) * 60;
  p.vy = -60 - fx.next() * 40;
  p.bob = fx.next() * 6;
}

void Run::dropGem(double x, double y, double value) {
  if (gemCount > GEM_MERGE_THRESHOLD) {
    // A crowded field: the experience joins a gem already lying there.
    for (Pickup& p : pickups) {
      if (p.alive && p.kind == PickupKind::Gem && !p.pull) {
        p.value += value;
        p.tier = gemTier(p.value);
        return;
      }
    }
  }
  drop(PickupKind::Gem, x, y, value, gemTier(value));
}

void Run::updatePickups(double dt) {
  const double m = stats.magnet;
  const double drift = smath::exp(-6 * dt);
  gemCount = 0;
  // Collecting never drops new pickups, so the walk sees a list of fixed size.
  for (Pickup& p : pickups) {
    if (!p.alive) continue;
    if (p.kind == PickupKind::Gem) ++gemCount;
    p.bob += 4 * dt;
    if (!p.pull) {
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.vx *= drift;
      p.vy *= drift;
      const double d2 = dist2(p.x, p.y, px, py);
      // The flight starts at the next update.
      if (d2 < m * m || (p.kind == PickupKind::Chest && d2 < 1600)) p.pull = true;
      continue;
    }
    const double tx = px;
    const double ty = py - 16;
    double d = smath::length(tx - p.x, ty - p.y);
    if (d == 0) d = 1;
    const double speed = 520 + 200 / std::max(0.2, d / 200);
    const double step = speed * dt;
    const double dx = (tx - p.x) / d;
    const double dy = (ty - p.y) / d;
    p.x += dx * step;
    p.y += dy * step;
    if (d < COLLECT_RADIUS) collect(p);
  }
}

void Run::collect(Pickup& p) {
  p.alive = false;
  switch (p.kind) {
    case PickupKind::Gem:
      collectGem(p);
      break;
    case PickupKind::Coin:
      gold += std::max(1.0, roundHalfUp(p.value * stats.gold));
      sound.play(Sfx::Coin, 0);
      break;
    case PickupKind::Heart:
      heal(30);
      sound.play(Sfx::Heal, 0);
      break;
    case PickupKind::Magnet:
      for (Pickup& g : pickups) {
        if (g.alive && g.kind == PickupKind::Gem) g.pull = true;
      }
      sound.play(Sfx::Pick, 0);
      ev.toast("Every gem is flying to you!", "magnet");
      break;
    case PickupKind::Chest:
      collectChest();
      break;
  }
}

void Run::collectGem(const Pickup& p) {
  ++gemCombo;
  gemComboT = 0.5;
  sound.play(Sfx::Gem, gemCombo);
  xp += p.value * stats.xp;
  while (xp >= xpNext) {
    xp -= xpNext;
    ++level;
    xpNext = xpForLevel(level);
    ++pendingLevels;
  }
  // While already paused the levels only accumulate; choose() presents them.
  if (pendingLevels > 0 && !paused) {
    paused = true;
    sound.play(Sfx::Level, 0);
    rings.push_back({px, py - 20, 120, 0.5, 0.5, "#ffe14d", 8});
    ev.levelUp(rollOptions());
  }
}

void Run::collectChest() {
  sound.play(Sfx::Chest, 0);
  const OfferList rolled = rollOptions(1);
  const UpgradeOffer offer = rolled.items[0];
  const int roll = 15 + static_cast<int>(std::floor(fx.next() * 15));
  gold += roundHalfUp(roll * stats.gold);
  ++pendingLevels;
  choose(offer);
  paused = pendingLevels > 0;

  // "Chest: {name} (level {n}) and {roll} gold"; the toast names the unscaled roll.
  char buf[96];
  int len = 0;
  if (offer.kind == OfferKind::Weapon || offer.kind == OfferKind::Passive) {
    len = std::snprintf(buf, sizeof buf, "Chest: %s (level %d) and %d gold", offer.name, offer.level, roll);
  } else {
    len = std::snprintf(buf, sizeof buf, "Chest: %s and %d gold", offer.name, roll);
  }
  ev.toast(std::string_view(buf, static_cast<std::size_t>(std::clamp(len, 0, static_cast<int>(sizeof buf) - 1))),
           offer.icon);
  burst(px, py - 20, "#f3c86b", 24, 260, 5);
}

}  // namespace orvalith
