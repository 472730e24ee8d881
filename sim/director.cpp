// What enters the world and when: steady spawns at a rate growing with the
// minutes, four swarms, nine elites and the two bosses, plus the pool
// allocation and the spawn rectangle. The rng draws made here, in this order,
// are what make a daily run the same for every player.
#include "sim/director.h"

#include <cmath>

#include "sim/effects.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

constexpr std::size_t POOL_CAP = 460;

// A boss enters beyond the edge of the view (extra units further out), takes
// the boss bar and the arrow, and is announced by sound and a shake.
void arriveBoss(Run& run, EnemyKind kind, double extra, const char* name, double shake) {
  const Point p = edgePoint(run, extra);
  run.bossRef = spawn(run, kind, p.x, p.y);
  if (run.observer) run.observer->arrival(run.bossRef);
  run.sound.play(Sfx::Boss, 0);
  run.ev.boss(name);
  addShake(run, shake);
}

}  // namespace

int spawn(Run& run, EnemyKind kind, double x, double y, SpawnOptions options) {
  const EnemyKindRow& base = kindRow(kind);
  const bool boss = isBossKind(kind);
  int slot = NO_ENEMY;
  for (std::size_t i = 0; i < run.enemies.size(); ++i) {
    if (!run.enemies[i].alive) {
      slot = static_cast<int>(i);
      break;
    }
  }
  if (slot == NO_ENEMY) {
    // The cap counts records; it bites only when every record is alive, and
    // elites and bosses always get in.
    if (run.enemies.size() >= POOL_CAP && !options.elite && !boss) return NO_ENEMY;
    run.enemies.emplace_back();
    slot = static_cast<int>(run.enemies.size() - 1);
  }

  const double m = run.t / 60;
  double s = 1 + 0.26 * m + 0.04 * smath::pow(m, 1.6);
  if (run.cfg.daily) s *= 1.1;
  const bool elite = options.elite;
  const int tint = options.tint;
  double health = base.hp * (boss ? 1 + 0.12 * m : s) * (1 + 0.35 * tint);
  double scale = 1;
  double radius = base.r;
  if (elite) {
    health *= 9;
    scale = 1.6;
    radius *= 1.6;
  }

  Enemy& e = run.enemies[slot];
  e.alive = true;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.kx = e.ky = 0;
  e.hp = e.maxHp = health;
  e.r = radius;
  e.speed = base.speed * (elite ? 0.9 : 1) * (0.92 + 0.16 * run.rng.next());
  e.dmg = base.dmg * (boss ? 1 + m * 0.03 : 1 + m * 0.09) * (elite ? 1.5 : 1);
  e.xp = base.xp * (elite ? 8 : 1) * (1 + 0.5 * tint);
  e.mass = base.mass * (elite ? 3 : 1);
  e.flash = 0;
  e.anim = 10 * run.rng.next();
  e.tint = tint;
  e.elite = elite;
  e.boss = boss;
  e.scale = scale;
  e.contactCd = e.orbitCd = e.haloCd = e.axeCd = 0;
  e.whirlId = -1;
  e.charge = e.chargeVx = e.chargeVy = 0;
  e.ai = 2 + 2 * run.rng.next();
  return slot;
}

Point edgePoint(Run& run, double extra) {
  const double hw = run.viewW / 2 + 40 + extra;
  const double hh = run.viewH / 2 + 50 + extra;
  // Each unit of u stands for two units of perimeter.
  const double u = run.rng.next() * 2 * (hw + hh);
  double ox = 0;
  double oy = 0;
  if (u < hw) {
    ox = -hw + 2 * u;
    oy = -hh;
  } else if (u < hw + hh) {
    ox = hw;
    oy = -hh + 2 * (u - hw);
  } else if (u < 2 * hw + hh) {
    ox = hw - 2 * (u - hw - hh);
    oy = hh;
  } else {
    ox = -hw;
    oy = hh - 2 * (u - 2 * hw - hh);
  }
  return {run.px + ox, run.py + oy};
}

KindChoice pickKind(Run& run) {
  const double u = run.rng.next();  // drawn even when the band has one kind
  const double m = run.t / 60;
  using K = EnemyKind;
  if (m < 1) return {K::Slime, 0};
  if (m < 2) return u < 0.7 ? KindChoice{K::Slime, 0} : KindChoice{K::Bat, 0};
  if (m < 3.5) {
    if (u < 0.45) return {K::Slime, 1};
    if (u < 0.8) return {K::Bat, 0};
    return {K::Imp, 0};
  }
  if (m < 5) {
    if (u < 0.35) return {K::Imp, 0};
    if (u < 0.65) return {K::Wisp, 0};
    if (u < 0.9) return {K::Slime, 1};
    return {K::Golem, 0};
  }
  if (m < 7) {
    if (u < 0.3) return {K::Imp, 0};
    if (u < 0.55) return {K::Slime, 2};
    if (u < 0.8) return {K::Wisp, 0};
    return {K::Golem, 0};
  }
  if (u < 0.25) return {K::Slime, 3};
  if (u < 0.5) return {K::Imp, 0};
  if (u < 0.7) return {K::Wisp, 0};
  if (u < 0.85) return {K::Bat, 0};
  return {K::Golem, 0};
}

void director(Run& run, double dt) {
  const double m = run.t / 60;
  const bool late = run.t >= 600;
  const double rate = late ? 4 : 0.7 + 0.75 * m + 0.3 * smath::pow(m, 1.5);

  run.spawnAcc += rate * dt;
  while (run.spawnAcc >= 1) {
    run.spawnAcc -= 1;
    const KindChoice k = pickKind(run);
    const Point p = edgePoint(run);
    spawn(run, k.kind, p.x, p.y, {false, k.tint});
  }

  if (!run.swarms.empty() && run.t >= run.swarms.front()) {
    run.swarms.erase(run.swarms.begin());
    // 3m is small in any run played; the bound only keeps the conversion
    // defined for a clock set absurdly far.
    const double extra = std::floor(3 * m);
    const int count = 22 + (extra < 1e9 ? static_cast<int>(extra) : 1000000000);
    const EnemyKind kind = m < 4 ? EnemyKind::Bat : EnemyKind::Wisp;
    const double radius = std::max(run.viewW, run.viewH) / 2 + 30;
    int spawned = 0;
    for (int i = 0; i < count; ++i) {
      const double a = static_cast<double>(i) / count * FULL_TURN;
      // A refusal means every record is alive, and nothing dies here, so the
      // rest of the ring would be refused too (with no draws either).
      if (spawn(run, kind, run.px + smath::cos(a) * radius, run.py + smath::sin(a) * radius) == NO_ENEMY) break;
      ++spawned;
    }
    if (run.observer) run.observer->swarm(kind, count, spawned);
    run.ev.toast("A swarm closes in!", nullptr);
  }

  if (run.t >= run.nextElite && !late) {
    run.nextElite += 60;
    const Point p = edgePoint(run);
    const int elite = spawn(run, m < 4 ? EnemyKind::Imp : EnemyKind::Golem, p.x, p.y, {true, 0});
    if (run.observer) run.observer->arrival(elite);
    run.ev.toast("An elite has appeared. It carries a chest!", "chest");
  }

  if (!run.kingSpawned && run.t >= 300) {
    run.kingSpawned = true;
    arriveBoss(run, EnemyKind::KingSlime, 60, "King Slime", 8);
  }

  if (!run.warlordSpawned && run.t >= 600) {
    run.warlordSpawned = true;
    arriveBoss(run, EnemyKind::Warlord, 80, "The Hollow Warlord", 12);
  }
}

}  // namespace orvalith
