// Hits and deaths: critical rolls, knockback, damage numbers, and the loot an
// enemy leaves by its rank. Killing the Hollow Warlord wins the run.

#include "base/number_text.h"
#include "sim/run.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

const char* deathColor(const Enemy& e) {
  static constexpr const char* slimeColors[4] = {"#7cf0a8", "#b48cff", "#ffb36b", "#7ef0ff"};
  switch (e.kind) {
    case EnemyKind::Slime: return slimeColors[e.tint & 3];
    case EnemyKind::Bat: return "#a07bff";
    case EnemyKind::Imp: return "#ff8a5b";
    case EnemyKind::Wisp: return "#bdefff";
    case EnemyKind::Golem: return "#a9b0d4";
    case EnemyKind::KingSlime:
    case EnemyKind::Warlord: return "#f3c86b";
  }
  return "#ffffff";
}

}  // namespace

void Run::damage(int index, double amount, double kx, double ky, const char* color) {
  Enemy& e = enemies[index];
  if (!e.alive) return;
  const bool crit = fx.next() < 0.08;
  const double dealt = amount * stats.dmg * (crit ? 2 : 1);
  e.hp -= dealt;
  e.flash = 0.1;
  e.kx += kx / e.mass;
  e.ky += ky / e.mass;
  if (cfg.settings && cfg.settings->numbers) {
    const double jitter = (fx.next() - 0.5) * 18;
    // Written as a script writes a number, so any damage has a text (a
    // huge one in exponent form, "1e+300").
    char buf[DecimalText::CAPACITY + 1];
    std::size_t len = DecimalText(roundHalfUp(dealt), Notation::Script).view().copy(buf, DecimalText::CAPACITY);
    if (crit) buf[len++] = '!';
    text(e.x + jitter, e.y - e.r * e.scale - 6, std::string_view(buf, len), crit ? "#ffe14d" : color,
         crit ? 19 : 14, crit || e.boss || e.elite);
  }
  sound.play(Sfx::Hit, 0);
  if (e.hp <= 0) kill(index);
}

void Run::kill(int index) {
  Enemy& e = enemies[index];
  e.alive = false;
  ++kills;
  sound.play(Sfx::Kill, 0);
  const double by = e.y - 0.6 * e.r;
  if (e.boss) {
    burst(e.x, by, deathColor(e), 60, 320, 7);
  } else if (e.elite) {
    burst(e.x, by, deathColor(e), 24, 170, 4);
  } else {
    burst(e.x, by, deathColor(e), 7, 170, 4);
  }
  if (e.xp > 0) dropGem(e.x, e.y, e.xp);

  if (e.boss) {
    addShake(14);
    for (int i = 0; i < 12; ++i) {
      const double gx = e.x + (fx.next() - 0.5) * 120;
      const double gy = e.y + (fx.next() - 0.5) * 120;
      dropGem(gx, gy, 12);
    }
    for (int i = 0; i < 25; ++i) {
      const double cx = e.x + (fx.next() - 0.5) * 140;
      const double cy = e.y + (fx.next() - 0.5) * 140;
      drop(PickupKind::Coin, cx, cy, 2);
    }
    if (e.kind == EnemyKind::KingSlime) {
      drop(PickupKind::Chest, e.x, e.y, 0);
      ev.boss(nullptr);  // hides the bar whichever boss it shows
      ev.toast("King Slime defeated!", "gold");
    } else {
      ev.boss(nullptr);
      // finish records the victory; a run lost earlier in this same step stays lost.
      finish(true);
    }
    if (bossRef == index) bossRef = NO_ENEMY;
    return;
  }
  if (e.elite) {
    drop(PickupKind::Chest, e.x, e.y, 0);
    for (int i = 0; i < 8; ++i) {
      const double cx = e.x + (fx.next() - 0.5) * 60;
      const double cy = e.y + (fx.next() - 0.5) * 60;
      drop(PickupKind::Coin, cx, cy, 1);
    }
    return;
  }
  const double n = fx.next();
  if (n < 0.05) {
    drop(PickupKind::Coin, e.x, e.y, 1);
  } else if (n < 0.054) {
    drop(PickupKind::Heart, e.x, e.y, 0);
  } else if (n < 0.0562) {
    drop(PickupKind::Magnet, e.x, e.y, 0);
  }
}

}  // namespace orvalith
