// The horde's motion: chase, the flyers' weave, boss charges, fading
// knockback, separation, contact damage and recycling of stragglers; and what
// a contact hit does to the hero.
#include <algorithm>

#include "base/number_text.h"
#include "sim/run.h"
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

void Run::updateEnemies(double dt) {
  const double hx = px;
  const double hy = py;
  const double fade = smath::exp(-9 * dt);
  const double warlordTop = 2 * kindRow(EnemyKind::Warlord).speed;
  // Separation reads the grid's snapshot of positions. Within this loop only
  // the enemy whose turn it is moves, and only a hit on the hero can kill, so
  // refreshing that enemy after its turn, and everything after a hit, keeps
  // the snapshot equal to the pool at every query.
  grid.snapshot(enemies);
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    Enemy& e = enemies[i];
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
        if (fx.next() < 0.5) burst(e.x, e.y, "#ff6b6b", 1, 60, 5);
      } else if (e.ai <= 0) {
        // The rush starts next step; this step still chases.
        startCharge(*this, e, ux, uy);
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
    grid.nearWhileSnapshot(e.x, e.y, e.r, [&](int o) {
      if (o == self) return true;
      ++count;
      const Enemy& other = enemies[o];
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
    if (!noContact && dist2(e.x, e.y, hx, hy) < reach * reach && e.contactCd <= 0 && iframe <= 0) {
      e.contactCd = 0.6;
      hurt(e.dmg);
      grid.snapshot(enemies);  // a Second Wind may have killed a crowd
    }

    if (!e.boss && !e.elite && d > viewR * 2.4) {
      const Point p = edgePoint();
      e.x = p.x;
      e.y = p.y;
    }
    grid.refresh(enemies, self);
  }
}

void Run::hurt(double dmg) {
  const double taken = std::max(1.0, roundHalfUp(dmg - stats.armor));
  hp -= taken;
  iframe = 0.12;
  hurtFlash = 0.25;
  char buf[DecimalText::CAPACITY + 1] = "-";
  const std::size_t len = 1 + DecimalText(taken, Notation::Script).view().copy(buf + 1, DecimalText::CAPACITY);
  text(px, py - 56, std::string_view(buf, len), "#ff6b6b", 18);
  sound.play(Sfx::Hurt, 0);
  addShake(4);
  if (hp > 0) return;
  if (revives > 0) {
    --revives;
    hp = maxHp * 0.5;
    iframe = 2;
    rings.push_back({px, py, 260, 0.6, 0.6, "#ffe14d", 10});
    near(px, py, 260, [&](int o) {
      if (!enemies[o].boss) damage(o, 9999);
    });
    ev.revive();
    return;
  }
  finish(false);
}

int Run::nearest(double x, double y, double maxR, const int* exclude, int excludeCount) const {
  int best = NO_ENEMY;
  double bestD2 = maxR * maxR;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const Enemy& e = enemies[i];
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
