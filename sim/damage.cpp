// Hits and deaths: critical rolls, knockback, damage numbers, and the loot an
// enemy leaves by its rank. Killing the Hollow Warlord wins the run.
#include "sim/damage.h"

#include "base/number_text.h"
#include "sim/effects.h"
#include "sim/pickups.h"
#include "sim/run_report.h"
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

void damage(Run& run, int index, double amount, double kx, double ky, const char* color,
            std::optional<WeaponId> striker) {
  Enemy& e = run.enemies[index];
  if (!e.alive) return;
  const bool crit = run.fx.next() < 0.08;
  const double dealt = amount * run.stats.dmg * (crit ? 2 : 1);
  e.hp -= dealt;
  if (striker) tallyHit(run, *striker, dealt);
  e.flash = 0.1;
  e.kx += kx / e.mass;
  e.ky += ky / e.mass;
  if (run.cfg.settings && run.cfg.settings->numbers) {
    const double jitter = (run.fx.next() - 0.5) * 18;
    // Written as a script writes a number, so any damage has a text (a
    // huge one in exponent form, "1e+300").
    char buf[DecimalText::CAPACITY + 1];
    std::size_t len = DecimalText(roundHalfUp(dealt), Notation::Script).view().copy(buf, DecimalText::CAPACITY);
    if (crit) buf[len++] = '!';
    text(run, e.x + jitter, e.y - e.r * e.scale - 6, std::string_view(buf, len), crit ? "#ffe14d" : color,
         crit ? 19 : 14, crit || e.boss || e.elite);
  }
  run.sound.play(Sfx::Hit, 0);
  if (e.hp <= 0) kill(run, index, striker);
}

void kill(Run& run, int index, std::optional<WeaponId> striker) {
  Enemy& e = run.enemies[index];
  e.alive = false;
  ++run.kills;
  if (striker) tallyKill(run, *striker);
  run.sound.play(Sfx::Kill, 0);
  const double by = e.y - 0.6 * e.r;
  if (e.boss) {
    burst(run, e.x, by, deathColor(e), 60, 320, 7);
  } else if (e.elite) {
    burst(run, e.x, by, deathColor(e), 24, 170, 4);
  } else {
    burst(run, e.x, by, deathColor(e), 7, 170, 4);
  }
  if (e.xp > 0) dropGem(run, e.x, e.y, e.xp);

  if (e.boss) {
    addShake(run, 14);
    for (int i = 0; i < 12; ++i) {
      const double gx = e.x + (run.fx.next() - 0.5) * 120;
      const double gy = e.y + (run.fx.next() - 0.5) * 120;
      dropGem(run, gx, gy, 12);
    }
    for (int i = 0; i < 25; ++i) {
      const double cx = e.x + (run.fx.next() - 0.5) * 140;
      const double cy = e.y + (run.fx.next() - 0.5) * 140;
      drop(run, PickupKind::Coin, cx, cy, 2);
    }
    if (e.kind == EnemyKind::KingSlime) {
      drop(run, PickupKind::Chest, e.x, e.y, 0);
      run.ev.boss(nullptr);  // hides the bar whichever boss it shows
      run.ev.toast("King Slime defeated!", "gold");
    } else {
      run.ev.boss(nullptr);
      // finish records the victory; a run lost earlier in this same step stays lost.
      run.finish(true);
    }
    if (run.bossRef == index) run.bossRef = NO_ENEMY;
    return;
  }
  if (e.elite) {
    drop(run, PickupKind::Chest, e.x, e.y, 0);
    for (int i = 0; i < 8; ++i) {
      const double cx = e.x + (run.fx.next() - 0.5) * 60;
      const double cy = e.y + (run.fx.next() - 0.5) * 60;
      drop(run, PickupKind::Coin, cx, cy, 1);
    }
    return;
  }
  const double n = run.fx.next();
  if (n < 0.05) {
    drop(run, PickupKind::Coin, e.x, e.y, 1);
  } else if (n < 0.054) {
    drop(run, PickupKind::Heart, e.x, e.y, 0);
  } else if (n < 0.0562) {
    drop(run, PickupKind::Magnet, e.x, e.y, 0);
  }
}

}  // namespace orvalith
