// The hero's six weapons, each acting on its own every step: two continuous
// (blades, halo), four on a cooldown (knives, whirl, storm, axe), and the
// flight of the knives and axes they throw.
#include <algorithm>

#include "sim/run.h"
#include "sim/sim_math.h"
#include "sim/weapon_tables.h"

namespace orvalith {

namespace {

constexpr double QUARTER_TURN = FULL_TURN / 4;

}  // namespace

void Run::updateWeapons(double dt) {
  for (auto& entry : weapons) {
    // Named references rather than a structured binding: lambdas below
    // capture them, which older compilers refuse for bindings.
    const WeaponId id = entry.key;
    WeaponState& w = entry.value;
    w.cd -= dt;
    const int li = w.lvl - 1;
    // Setting (not adding) the cooldown drops time left below zero, so a
    // weapon fires at most once per step.
    const auto ready = [&](double cooldown) {
      if (w.cd > 0) return false;
      w.cd = cooldown * stats.cd;
      return true;
    };
    switch (id) {
      case WeaponId::Blades: updateBlades(w, dt); break;
      case WeaponId::Knives:
        if (ready(KNIVES_LEVELS[li].cd)) fireKnives(w.lvl);
        break;
      case WeaponId::Whirl:
        if (ready(WHIRL_LEVELS[li].cd)) fireWhirl(w.lvl);
        break;
      case WeaponId::Storm:
        if (ready(STORM_LEVELS[li].cd)) fireStorm(w.lvl);
        break;
      case WeaponId::Halo: updateHalo(w); break;
      case WeaponId::Axe:
        if (ready(AXE_LEVELS[li].cd)) throwAxes(w.lvl);
        break;
    }
  }
  moveKnives(dt);
  moveAxes(dt);
}

void Run::updateBlades(WeaponState& w, double dt) {
  const BladesLevel& L = BLADES_LEVELS[w.lvl - 1];
  w.ang += L.spin * dt;
  for (int i = 0; i < L.count; ++i) {
    const double a = w.ang + static_cast<double>(i) / L.count * FULL_TURN;
    const double bx = px + smath::cos(a) * L.radius;
    const double by = py - LAUNCH_HEIGHT + smath::sin(a) * L.radius;
    const double kx = smath::cos(a + QUARTER_TURN) * 220;
    const double ky = smath::sin(a + QUARTER_TURN) * 220;
    near(bx, by, 18, [&](int e) {
      Enemy& en = enemies[e];
      if (en.orbitCd > t) return;
      en.orbitCd = t + 0.32;
      damage(e, L.dmg, kx, ky, "#bdefff");
    });
  }
}

void Run::fireKnives(int lvl) {
  const KnivesLevel& L = KNIVES_LEVELS[lvl - 1];
  int targeted[3];
  int targetedCount = 0;
  const double ly = py - LAUNCH_HEIGHT;
  for (int i = 0; i < L.count; ++i) {
    // The first three knives seek three different enemies; later ones any.
    const int skip = targetedCount < 3 ? targetedCount : 0;
    const int target = nearest(px, py, 520, targeted, skip);
    double dx = 0;
    double dy = 0;
    if (target != NO_ENEMY) {
      if (targetedCount < 3) targeted[targetedCount++] = target;
      const Enemy& e = enemies[target];
      dx = e.x - px;
      dy = (e.y - 0.5 * e.r) - ly;
    } else {
      const double a = fx.next() * FULL_TURN;
      dx = smath::cos(a);
      dy = smath::sin(a);
    }
    double len = smath::length(dx, dy);
    if (len == 0) len = 1;
    dx /= len;
    dy /= len;
    const double off = (i - (L.count - 1) / 2.0) * 0.08;
    const double c = smath::cos(off);
    const double s = smath::sin(off);
    Knife k;
    k.x = px;
    k.y = ly;
    k.vx = 560 * (dx * c - dy * s);
    k.vy = 560 * (dx * s + dy * c);
    k.dmg = L.dmg;
    k.pierce = L.pierce;
    k.life = 1.1;
    knives.push_back(k);
  }
  sound.play(Sfx::Throw, 0);
}

void Run::moveKnives(double dt) {
  // Walked last to first: the order of hits decides the order of fx draws.
  for (std::size_t n = knives.size(); n-- > 0;) {
    Knife& k = knives[n];
    k.x += k.vx * dt;
    k.y += k.vy * dt;
    k.life -= dt;
    if (k.life > 0) {
      near(k.x, k.y, 8, [&](int e) {
        if (k.pierce <= 0) return;
        if (std::find(k.hit.begin(), k.hit.begin() + k.hitCount, e) != k.hit.begin() + k.hitCount) return;
        if (k.hitCount < static_cast<int>(k.hit.size())) k.hit[k.hitCount++] = e;
        --k.pierce;
        damage(e, k.dmg, 0.3 * k.vx, 0.3 * k.vy, "#ffffff");
      });
    }
    if (k.life <= 0 || k.pierce <= 0) knives.erase(knives.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

void Run::fireWhirl(int lvl) {
  const WhirlLevel& L = WHIRL_LEVELS[lvl - 1];
  const int id = ++whirlCounter;
  rings.push_back({px, py - 14, L.radius, 0.32, 0.32, "#7ef0ff", 14});
  near(px, py, L.radius, [&](int e) {
    Enemy& en = enemies[e];
    if (en.whirlId == id) return;
    en.whirlId = id;
    double dx = en.x - px;
    double dy = en.y - py;
    double len = smath::length(dx, dy);
    if (len == 0) len = 1;
    dx /= len;
    dy /= len;
    damage(e, L.dmg, 520 * dx, 520 * dy, "#7ef0ff");
  });
  sound.play(Sfx::Whirl, 0);
}

void Run::fireStorm(int lvl) {
  const StormLevel& L = STORM_LEVELS[lvl - 1];
  stormCandidates_.clear();
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const Enemy& e = enemies[i];
    if (e.alive && std::abs(e.x - px) < 1.1 * viewR && std::abs(e.y - py) < 0.9 * viewR) {
      stormCandidates_.push_back(static_cast<int>(i));
    }
  }
  for (int s = 0; s < L.strikes && !stormCandidates_.empty(); ++s) {
    const auto pickAt = static_cast<std::ptrdiff_t>(fx.next() * static_cast<double>(stormCandidates_.size()));
    const int struck = stormCandidates_[static_cast<std::size_t>(pickAt)];
    stormCandidates_.erase(stormCandidates_.begin() + pickAt);
    const Enemy& e = enemies[struck];
    const double x = e.x;
    const double y = e.y;
    const double top = y - 0.5 * e.r;
    bolt(x, y - 400, x, top);
    damage(struck, L.dmg, 0, 0, "#ffe14d");
    burst(x, y, "#ffe14d", 6, 200, 3);
    if (!L.chain) continue;
    int chained = 0;
    near(x, y, 110, [&](int o) {
      if (chained >= 2 || o == struck || !enemies[o].alive) return;
      ++chained;
      const Enemy& other = enemies[o];
      bolt(x, top, other.x, other.y - 0.5 * other.r);
      damage(o, 0.5 * L.dmg, 0, 0, "#ffe14d");
    });
  }
  sound.play(Sfx::Zap, 0);
}

void Run::updateHalo(WeaponState& w) {
  const HaloLevel& L = HALO_LEVELS[w.lvl - 1];
  w.ang = L.radius;
  near(px, py, L.radius, [&](int e) {
    Enemy& en = enemies[e];
    if (en.haloCd > t) return;
    en.haloCd = t + L.interval * stats.cd;
    damage(e, L.dmg, 0, 0, "#ffb36b");
  });
}

void Run::throwAxes(int lvl) {
  const AxeLevel& L = AXE_LEVELS[lvl - 1];
  const int target = nearest(px, py, 420);
  const double base = target != NO_ENEMY ? smath::atan2(enemies[target].y - py, enemies[target].x - px)
                                         : smath::atan2(dirY, dirX);
  for (int i = 0; i < L.count; ++i) {
    const double angle = base + (i - (L.count - 1) / 2.0) * 0.5;
    Axe a;
    a.x = px;
    a.y = py - LAUNCH_HEIGHT;
    a.vx = smath::cos(angle) * L.speed;
    a.vy = smath::sin(angle) * L.speed;
    a.t = 0;
    a.dur = 1.2;
    a.dmg = L.dmg;
    a.rot = 0;
    axes.push_back(a);
  }
  sound.play(Sfx::Throw, 0);
}

void Run::moveAxes(double dt) {
  const double slow = smath::exp(-2.2 * dt);
  for (std::size_t n = axes.size(); n-- > 0;) {
    Axe& a = axes[n];
    a.t += dt;
    a.rot += 16 * dt;
    if (a.t / a.dur < 0.5) {
      a.vx *= slow;
      a.vy *= slow;
    } else {
      const double tx = px - a.x;
      const double ty = py - LAUNCH_HEIGHT - a.y;
      double d = smath::length(tx, ty);
      if (d == 0) d = 1;
      a.vx += tx / d * 1900 * dt;
      a.vy += ty / d * 1900 * dt;
      const double sp = smath::length(a.vx, a.vy);
      if (sp > 620) {
        a.vx = a.vx / sp * 620;
        a.vy = a.vy / sp * 620;
      }
      if (d < 24) a.t = 99;  // caught; it still strikes in this step
    }
    a.x += a.vx * dt;
    a.y += a.vy * dt;
    near(a.x, a.y, 18, [&](int e) {
      Enemy& en = enemies[e];
      if (en.axeCd > t) return;
      en.axeCd = t + 0.3;
      damage(e, a.dmg, 0.4 * a.vx, 0.4 * a.vy, "#ffd29a");
    });
    if (a.t > 2.2 * a.dur) axes.erase(axes.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

}  // namespace orvalith
