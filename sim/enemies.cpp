// The horde's motion: chase, the flyers' weave, boss charges, fading
// knockback, separation, contact damage and recycling of stragglers; and what
// a contact hit does to the hero.
#include "sim/enemies.h"

#include <algorithm>

#include "base/number_text.h"
#include "sim/damage.h"
#include "sim/director.h"
#include "sim/effects.h"
#include "sim/run_report.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

constexpr int MAX_PUSHERS = 5;

void startCharge(Run& run, Enemy& e, double ux, double uy) {
  const bool warlord = e.kind == EnemyKind::Warlord;
  e.ai = warlord ? 2.6 : 3.4;
  e.charge = 0.7;
  const double rush = warlord ? 430 : 300;
  e.chargeVx = ux * rush;
  e.chargeVy = uy * rush;
  run.rings.push_back({e.x, e.y, e.r * 1.4, 0.35, 0.35, "#ff6b6b", 6});
}

}  // namespace

void updateEnemies(Run& run, double dt) {
  const double hx = run.px;
  const double hy = run.py;
  const double fade = smath::exp(-9 * dt);
  const double warlordTop = 2 * kindRow(EnemyKind::Warlord).speed;
  // Separation reads the grid's snapshot of positions. Within this loop only
  // the enemy whose turn it is moves, and only a hit on the hero can kill, so
  // refreshing that enemy after its turn, and everything after a hit, keeps
  // the snapshot equal to the pool at every query.
  run.grid.snapshot(run.enemies);
  for (std::size_t i = 0; i < run.enemies.size(); ++i) {
    Enemy& e = run.enemies[i];
    if (!e.alive) continue;
    const int self = static_cast<int>(i);
    e.anim += dt;
    e.flash = std::max(0.0, e.flash - dt);
    e.contactCd -= dt;

    double ux = hx - e.x;
    double uy = hy - e.y;
    double d = smath::length(ux, uy);
    if (d == 0) d = 1;
    ux /= d;
    uy /= d;
    double vx = ux * e.speed;
    double vy = uy * e.speed;
    if (e.kind == EnemyKind::Bat || e.kind == EnemyKind::Wisp) {
      const double w = smath::sin(e.anim * 4) * 0.5;
      vx -= uy * e.speed * w;
      vy += ux * e.speed * w;
    }
    if (e.boss) {
      e.ai -= dt;
      if (e.kind == EnemyKind::Warlord) e.speed = std::min(warlordTop, e.speed + 0.6 * dt);
      if (e.charge > 0) {
        e.charge -= dt;
        vx = e.chargeVx;
        vy = e.chargeVy;
        if (run.fx.next() < 0.5) burst(run, e.x, e.y, "#ff6b6b", 1, 60, 5);
      } else if (e.ai <= 0) {
        // The rush starts next step; this step still chases.
        startCharge(run, e, ux, uy);
      }
    }

    e.x += (vx + e.kx) * dt;
    e.y += (vy + e.ky) * dt;
    e.kx *= fade;
    e.ky *= fade;

    // Only this enemy moves; each neighbour moves itself on its own turn.
    // The first MAX_PUSHERS neighbours visited count, whether or not they
    // still overlap; the query stops there, as later visits would do nothing.
    int count = 0;
    run.grid.nearWhileSnapshot(e.x, e.y, e.r, [&](int o) {
      if (o == self) return true;
      ++count;
      const Enemy& other = run.enemies[o];
      const double sx = e.x - other.x;
      const double sy = e.y - other.y;
      double dist = smath::length(sx, sy);
      if (dist == 0) dist = 0.01;
      const double overlap = e.r + other.r - dist;
      if (overlap > 0) {
        const double push = overlap * 0.5 * other.mass / (e.mass + other.mass);
        e.x += sx / dist * push;
        e.y += sy / dist * push;
      }
      return count < MAX_PUSHERS;
    });

    const double reach = e.r + PLAYER_RADIUS;
    if (!run.noContact && dist2(e.x, e.y, hx, hy) < reach * reach && e.contactCd <= 0 && run.iframe <= 0) {
      e.contactCd = 0.6;
      hurt(run, e.dmg);
      run.grid.snapshot(run.enemies);  // a Second Wind may have killed a crowd
    }

    if (!e.boss && !e.elite && d > run.viewR * 2.4) {
      const Point p = edgePoint(run);
      e.x = p.x;
      e.y = p.y;
    }
    run.grid.refresh(run.enemies, self);
  }
}

void hurt(Run& run, double dmg) {
  const double taken = std::max(1.0, roundHalfUp(dmg - run.stats.armor));
  run.hp -= taken;
  tallyHurt(run, taken);
  run.iframe = 0.12;
  run.hurtFlash = 0.25;
  char buf[DecimalText::CAPACITY + 1] = "-";
  const std::size_t len = 1 + DecimalText(taken, Notation::Script).view().copy(buf + 1, DecimalText::CAPACITY);
  text(run, run.px, run.py - 56, std::string_view(buf, len), "#ff6b6b", 18);
  run.sound.play(Sfx::Hurt, 0);
  addShake(run, 4);
  if (run.hp > 0) return;
  if (run.revives > 0) {
    --run.revives;
    run.hp = run.maxHp * 0.5;
    run.iframe = 2;
    run.rings.push_back({run.px, run.py, 260, 0.6, 0.6, "#ffe14d", 10});
    near(run, run.px, run.py, 260, [&](int o) {
      if (!run.enemies[o].boss) damage(run, o, 9999);
    });
    run.ev.revive();
    return;
  }
  run.finish(false);
}

int nearest(const Run& run, double x, double y, double maxR, const int* exclude, int excludeCount) {
  int best = NO_ENEMY;
  double bestD2 = maxR * maxR;
  for (std::size_t i = 0; i < run.enemies.size(); ++i) {
    const Enemy& e = run.enemies[i];
    if (!e.alive) continue;
    const int idx = static_cast<int>(i);
    if (std::find(exclude, exclude + excludeCount, idx) != exclude + excludeCount) continue;
    const double d2 = dist2(x, y, e.x, e.y);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = idx;
    }
  }
  return best;
}

}  // namespace orvalith
