/*
 * Builds a run from its config and forge levels, keeps the hero's derived stats in step with the
 * held trinkets, and advances the world one frame at a time. Construction computes forgeStats
 * once; recalc combines them with trinket levels into stats, and addPassive calls it after every
 * change. update moves the hero and ticks its timers, then calls director, enemies, weapons,
 * pickups, effects and the tally in a fixed order. finish ends the run once and notifies sound and
 * events.
 */
#include "sim/run.h"

#include <algorithm>

#include "base/number_text.h"
#include "sim/director.h"
#include "sim/effects.h"
#include "sim/enemies.h"
#include "sim/pickups.h"
#include "sim/run_report.h"
#include "sim/sim_math.h"
#include "sim/weapons.h"

namespace orvalith {

// Function-local statics shared by every run built without a sink or handler.
SoundSink& silentSound() {
  static SoundSink sink;
  return sink;
}

RunEvents& ignoredEvents() {
  static RunEvents events;
  return events;
}

namespace {

// Each forge level adds a fixed share: Power at 5 gives dmg 1 + 0.3 = 1.3.
ForgeStats forgeStatsOf(const ForgeLevels& f) {
  const auto lv = [&](ForgeId id) { return f[static_cast<int>(id)]; };
  ForgeStats s;
  s.dmg = 1 + 0.06 * lv(ForgeId::Power);
  s.hp = 12 * lv(ForgeId::Health);
  s.speed = 1 + 0.04 * lv(ForgeId::Speed);
  s.magnet = 1 + 0.15 * lv(ForgeId::Magnet);
  s.gold = 1 + 0.12 * lv(ForgeId::Greed);
  s.xp = 1 + 0.06 * lv(ForgeId::Growth);
  return s;
}

}  // namespace

Run::Run(const RunConfig& config, RunEvents& events) : Run(config, events, silentSound()) {}

Run::Run(const RunConfig& config, RunEvents& events, SoundSink& soundSink)
    : cfg(config), ev(events), sound(soundSink), rng(config.seed) {
  forgeStats = forgeStatsOf(cfg.forge);
  // Any Revive level gives exactly one revive.
  revives = cfg.forge[static_cast<int>(ForgeId::Revive)] != 0 ? 1 : 0;
  baseSpeed = cfg.hero->speed;
  maxHp = cfg.hero->hp + forgeStats.hp;
  hp = maxHp;
  xpNext = xpForLevel(1);
  // The hero's starting weapon enters at level 1 before stats are derived.
  addWeapon(cfg.hero->weapon);
  recalc();
  spawnAcc = 6;  // the first step brings six enemies at once
}

void Run::recalc() {
  const auto lv = [&](TrinketId id) {
    const int* l = passives.find(id);
    return l ? *l : 0;
  };
  stats.dmg = forgeStats.dmg * (1 + 0.12 * lv(TrinketId::Might));
  // Each Haste level multiplies cooldowns by 0.92: level 3 gives about 0.779.
  stats.cd = smath::pow(0.92, lv(TrinketId::Haste));
  stats.speed = forgeStats.speed * (1 + 0.1 * lv(TrinketId::Boots));
  // Base radius 90: forge Magnet 2 (1.3) and trinket Magnet 1 (1.35) give about 158.
  stats.magnet = 90 * forgeStats.magnet * (1 + 0.35 * lv(TrinketId::Magnet));
  stats.armor = lv(TrinketId::Armor);
  stats.xp = forgeStats.xp;
  stats.gold = forgeStats.gold;
}

void Run::addWeapon(WeaponId id) {
  if (WeaponState* w = weapons.find(id)) {
    // Capped at MAX_ITEM_LEVEL; a new weapon starts from WeaponState's defaults.
    w->lvl = std::min(MAX_ITEM_LEVEL, w->lvl + 1);
    return;
  }
  weapons.append(id, WeaponState{});
}

void Run::addPassive(TrinketId id) {
  if (int* l = passives.find(id)) {
    *l = std::min(MAX_ITEM_LEVEL, *l + 1);
  } else {
    passives.append(id, 1);
  }
  // Each time Vitality is added, max health grows by 20 and the same amount is healed.
  if (id == TrinketId::Vitality) {
    maxHp += 20;
    heal(20);
  }
  recalc();
}

void Run::heal(double amount) {
  const double before = hp;
  hp = std::min(maxHp, hp + amount);
  // No floating text when nothing was healed, as at full health.
  if (hp <= before) return;
  // The text is "+" followed by the rounded amount actually healed.
  char buf[DecimalText::CAPACITY + 1] = "+";
  const std::size_t len =
      1 + DecimalText(roundHalfUp(hp - before), Notation::Script).view().copy(buf + 1, DecimalText::CAPACITY);
  text(*this, px, py - 50, std::string_view(buf, len), "#7cf0a8", 18);
}

void Run::update(double dt, double mx, double my) {
  // After the end only the effects keep animating.
  if (over) {
    updateFx(*this, dt);
    return;
  }
  t += dt;
  const double speed = baseSpeed * stats.speed;
  // A dead zone on the summed components ignores tiny stick input.
  moving = std::abs(mx) + std::abs(my) > 0.05;
  if (moving) {
    const double m = smath::length(mx, my);
    px += mx * speed * dt;
    py += my * speed * dt;
    walk += dt * 10 * m;
    // m is nonzero here because moving requires input above the dead zone.
    dirX = mx / m;
    dirY = my / m;
    if (std::abs(mx) > 0.15) facing = mx > 0 ? 1 : -1;
  }
  iframe = std::max(0.0, iframe - dt);
  hurtFlash = std::max(0.0, hurtFlash - dt);
  gemComboT -= dt;
  if (gemComboT <= 0) gemCombo = 0;
  director(*this, dt);
  // Indexes enemy positions after the director's arrivals, for the enemy step.
  rebuildGrid(*this);
  updateEnemies(*this, dt);
  rebuildGrid(*this);  // weapons test against the positions after this step's movement
  updateWeapons(*this, dt);
  updatePickups(*this, dt);
  updateFx(*this, dt);
  tallyStep(*this);
  // Music intensity rises linearly to 1 at 600 seconds and stays there.
  sound.setIntensity(clamp(t / 600, 0, 1));
}

void Run::finish(bool win) {
  if (over) return;
  over = true;
  won = win;
  sound.play(win ? Sfx::Win : Sfx::Lose, 0);
  ev.end(win);
}

}  // namespace orvalith
