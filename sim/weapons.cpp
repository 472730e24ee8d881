// The hero's six weapons, each acting on its own every step: two continuous
// (blades, halo), four on a cooldown (knives, whirl, storm, axe), and the
// flight of the knives and axes they throw.
#include "sim/weapons.h"

#include <algorithm>

#include "sim/damage.h"
#include "sim/effects.h"
#include "sim/enemies.h"
#include "sim/sim_math.h"
#include "sim/weapon_tables.h"

namespace orvalith {

namespace {

constexpr double QUARTER_TURN = FULL_TURN / 4;

// Each blade sits at an even share of a turn from the spinning angle w.ang: with 3 blades the
// offsets are 0, 1/3 and 2/3 of FULL_TURN. Its knockback (kx, ky) is turned a quarter turn from
// its angle, so it pushes along the circle of spin, 220 units strong.
void updateBlades(Run& run, WeaponState& w, double dt) {
  // w.lvl runs from 1 to 5 here and in every other table lookup below; 0 or 6 would index outside
  // the table.
  const BladesLevel& L = BLADES_LEVELS[w.lvl - 1];
  w.ang += L.spin * dt;
  for (int i = 0; i < L.count; ++i) {
    const double a = w.ang + static_cast<double>(i) / L.count * FULL_TURN;
    const double bx = run.px + smath::cos(a) * L.radius;
    const double by = run.py - LAUNCH_HEIGHT + smath::sin(a) * L.radius;
    const double kx = smath::cos(a + QUARTER_TURN) * 220;
    const double ky = smath::sin(a + QUARTER_TURN) * 220;
    near(run, bx, by, 18, [&](int e) {
      Enemy& en = run.enemies[e];
      // orbitCd is shared by all blades, so two blades touching one enemy in the same step hit it
      // once, and it is then spared for 0.32 s.
      if (en.orbitCd > run.t) return;
      en.orbitCd = run.t + 0.32;
      damage(run, e, L.dmg, kx, ky, "#bdefff", WeaponId::Blades);
    });
  }
}

void fireKnives(Run& run, int lvl) {
  const KnivesLevel& L = KNIVES_LEVELS[lvl - 1];
  // Holds up to three enemies already aimed at in this volley; nearest skips the first `skip` of
  // them.
  int targeted[3];
  int targetedCount = 0;
  const double ly = run.py - LAUNCH_HEIGHT;
  for (int i = 0; i < L.count; ++i) {
    // The first three knives seek three different enemies; later ones any.
    const int skip = targetedCount < 3 ? targetedCount : 0;
    const int target = nearest(run, run.px, run.py, 520, targeted, skip);
    double dx = 0;
    double dy = 0;
    if (target != NO_ENEMY) {
      if (targetedCount < 3) targeted[targetedCount++] = target;
      const Enemy& e = run.enemies[target];
      dx = e.x - run.px;
      // Aims from the launch height at a point half the enemy's radius above its feet.
      dy = (e.y - 0.5 * e.r) - ly;
    } else {
      // With no enemy in reach, the knife flies in a random direction, costing one fx draw.
      const double a = run.fx.next() * FULL_TURN;
      dx = smath::cos(a);
      dy = smath::sin(a);
    }
    double len = smath::length(dx, dy);
    // Keeps a target lying exactly on the launch point from dividing by zero.
    if (len == 0) len = 1;
    dx /= len;
    dy /= len;
    // Fans the volley around the aimed direction: 5 knives turn it by -0.16, -0.08, 0, 0.08 and
    // 0.16 radians.
    const double off = (i - (L.count - 1) / 2.0) * 0.08;
    const double c = smath::cos(off);
    const double s = smath::sin(off);
    Knife k;
    k.x = run.px;
    k.y = ly;
    k.vx = 560 * (dx * c - dy * s);
    k.vy = 560 * (dx * s + dy * c);
    k.dmg = L.dmg;
    k.pierce = L.pierce;
    k.life = 1.1;
    run.knives.push_back(k);
  }
  run.sound.play(Sfx::Throw, 0);
}

void moveKnives(Run& run, double dt) {
  // Walked last to first: the order of hits decides the order of fx draws.
  for (std::size_t n = run.knives.size(); n-- > 0;) {
    Knife& k = run.knives[n];
    k.x += k.vx * dt;
    k.y += k.vy * dt;
    k.life -= dt;
    if (k.life > 0) {
      near(run, k.x, k.y, 8, [&](int e) {
        // Checked inside the callback because pierce can reach 0 partway through one near() pass.
        if (k.pierce <= 0) return;
        // An enemy in this knife's hit list is not struck again while the knife passes through it.
        if (std::find(k.hit.begin(), k.hit.begin() + k.hitCount, e) != k.hit.begin() + k.hitCount) return;
        if (k.hitCount < static_cast<int>(k.hit.size())) k.hit[k.hitCount++] = e;
        --k.pierce;
        damage(run, e, k.dmg, 0.3 * k.vx, 0.3 * k.vy, "#ffffff", WeaponId::Knives);
      });
    }
    // Walking backwards makes erasing index n shift only knives already visited this step.
    if (k.life <= 0 || k.pierce <= 0) run.knives.erase(run.knives.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

void fireWhirl(Run& run, int lvl) {
  const WhirlLevel& L = WHIRL_LEVELS[lvl - 1];
  // A new id per burst; whirlId lets each enemy take this burst's damage only once.
  const int id = ++run.whirlCounter;
  run.rings.push_back({run.px, run.py - 14, L.radius, 0.32, 0.32, "#7ef0ff", 14});
  near(run, run.px, run.py, L.radius, [&](int e) {
    Enemy& en = run.enemies[e];
    if (en.whirlId == id) return;
    en.whirlId = id;
    double dx = en.x - run.px;
    double dy = en.y - run.py;
    double len = smath::length(dx, dy);
    if (len == 0) len = 1;
    dx /= len;
    dy /= len;
    // Knockback pushes straight away from the hero at 520 units.
    damage(run, e, L.dmg, 520 * dx, 520 * dy, "#7ef0ff", WeaponId::Whirl);
  });
  run.sound.play(Sfx::Whirl, 0);
}

void fireStorm(Run& run, int lvl) {
  const StormLevel& L = STORM_LEVELS[lvl - 1];
  // Candidates are alive enemies in a box 1.1 viewR wide and 0.9 viewR tall on each side of the
  // hero, using the viewR that advanceView writes.
  run.stormCandidates.clear();
  for (std::size_t i = 0; i < run.enemies.size(); ++i) {
    const Enemy& e = run.enemies[i];
    if (e.alive && std::abs(e.x - run.px) < 1.1 * run.viewR && std::abs(e.y - run.py) < 0.9 * run.viewR) {
      run.stormCandidates.push_back(static_cast<int>(i));
    }
  }
  for (int s = 0; s < L.strikes && !run.stormCandidates.empty(); ++s) {
    // One fx draw picks the candidate: with 4 candidates a draw of 0.6 gives index 2. The erase
    // below makes every strike hit a different enemy.
    const auto pickAt = static_cast<std::ptrdiff_t>(run.fx.next() * static_cast<double>(run.stormCandidates.size()));
    const int struck = run.stormCandidates[static_cast<std::size_t>(pickAt)];
    run.stormCandidates.erase(run.stormCandidates.begin() + pickAt);
    const Enemy& e = run.enemies[struck];
    const double x = e.x;
    const double y = e.y;
    const double top = y - 0.5 * e.r;
    bolt(run, x, y - 400, x, top);
    damage(run, struck, L.dmg, 0, 0, "#ffe14d", WeaponId::Storm);
    burst(run, x, y, "#ffe14d", 6, 200, 3);
    if (!L.chain) continue;
    int chained = 0;
    // At level 5 only: up to two other live enemies within 110 of the strike take half damage,
    // with a bolt drawn from the struck enemy's top.
    near(run, x, y, 110, [&](int o) {
      if (chained >= 2 || o == struck || !run.enemies[o].alive) return;
      ++chained;
      const Enemy& other = run.enemies[o];
      bolt(run, x, top, other.x, other.y - 0.5 * other.r);
      damage(run, o, 0.5 * L.dmg, 0, 0, "#ffe14d", WeaponId::Storm);
    });
  }
  run.sound.play(Sfx::Zap, 0);
}

void updateHalo(Run& run, WeaponState& w) {
  const HaloLevel& L = HALO_LEVELS[w.lvl - 1];
  w.radius = L.radius;
  near(run, run.px, run.py, L.radius, [&](int e) {
    Enemy& en = run.enemies[e];
    if (en.haloCd > run.t) return;
    // The tick interval is scaled by the run's cooldown factor, like the other weapons' cooldowns.
    en.haloCd = run.t + L.interval * run.stats.cd;
    damage(run, e, L.dmg, 0, 0, "#ffb36b", WeaponId::Halo);
  });
}

void throwAxes(Run& run, int lvl) {
  const AxeLevel& L = AXE_LEVELS[lvl - 1];
  const int target = nearest(run, run.px, run.py, 420);
  // Aims at the nearest enemy within 420, or else along the hero's facing.
  const double base = target != NO_ENEMY ? smath::atan2(run.enemies[target].y - run.py, run.enemies[target].x - run.px)
                                         : smath::atan2(run.dirY, run.dirX);
  for (int i = 0; i < L.count; ++i) {
    // Three axes leave at base - 0.5, base and base + 0.5 radians.
    const double angle = base + (i - (L.count - 1) / 2.0) * 0.5;
    Axe a;
    a.x = run.px;
    a.y = run.py - LAUNCH_HEIGHT;
    a.vx = smath::cos(angle) * L.speed;
    a.vy = smath::sin(angle) * L.speed;
    a.t = 0;
    a.dur = 1.2;
    a.dmg = L.dmg;
    a.rot = 0;
    run.axes.push_back(a);
  }
  run.sound.play(Sfx::Throw, 0);
}

void moveAxes(Run& run, double dt) {
  // Decay per step as exp(-2.2 dt), so the slowing depends on time, not on step count.
  const double slow = smath::exp(-2.2 * dt);
  for (std::size_t n = run.axes.size(); n-- > 0;) {
    Axe& a = run.axes[n];
    a.t += dt;
    a.rot += 16 * dt;
    // For the first half of dur (0.6 s) the axe coasts and slows; afterwards it accelerates at
    // 1900 towards the hero's launch point, with speed capped at 620.
    if (a.t / a.dur < 0.5) {
      a.vx *= slow;
      a.vy *= slow;
    } else {
      const double tx = run.px - a.x;
      const double ty = run.py - LAUNCH_HEIGHT - a.y;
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
    near(run, a.x, a.y, 18, [&](int e) {
      Enemy& en = run.enemies[e];
      // axeCd is shared by all axes, so an enemy takes an axe hit at most every 0.3 s.
      if (en.axeCd > run.t) return;
      en.axeCd = run.t + 0.3;
      damage(run, e, a.dmg, 0.4 * a.vx, 0.4 * a.vy, "#ffd29a", WeaponId::Axe);
    });
    // A caught axe (t = 99) exceeds 2.2 * dur (2.64 s) and is removed after its strike in this
    // step; an uncaught one lasts 2.64 s.
    if (a.t > 2.2 * a.dur) run.axes.erase(run.axes.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

}  // namespace

void updateWeapons(Run& run, double dt) {
  for (auto& entry : run.weapons) {
    // Named references rather than a structured binding: lambdas below
    // capture them, which older compilers refuse for bindings.
    const WeaponId id = entry.key;
    WeaponState& w = entry.value;
    // The cooldown counts down for continuous weapons too; it is only read by ready().
    w.cd -= dt;
    const int li = w.lvl - 1;
    // Setting (not adding) the cooldown drops time left below zero, so a
    // weapon fires at most once per step.
    const auto ready = [&](double cooldown) {
      if (w.cd > 0) return false;
      w.cd = cooldown * run.stats.cd;
      return true;
    };
    switch (id) {
      case WeaponId::Blades: updateBlades(run, w, dt); break;
      case WeaponId::Knives:
        if (ready(KNIVES_LEVELS[li].cd)) fireKnives(run, w.lvl);
        break;
      case WeaponId::Whirl:
        if (ready(WHIRL_LEVELS[li].cd)) fireWhirl(run, w.lvl);
        break;
      case WeaponId::Storm:
        if (ready(STORM_LEVELS[li].cd)) fireStorm(run, w.lvl);
        break;
      case WeaponId::Halo: updateHalo(run, w); break;
      case WeaponId::Axe:
        if (ready(AXE_LEVELS[li].cd)) throwAxes(run, w.lvl);
        break;
    }
  }
  // Knives and axes thrown above move and strike in the same step.
  moveKnives(run, dt);
  moveAxes(run, dt);
}

}  // namespace orvalith
