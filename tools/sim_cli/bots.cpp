#include "tools/sim_cli/bots.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/sim_math.h"

namespace orvalith::simcli {

namespace {

constexpr std::array<std::string_view, 2> BOT_NAMES{"idle", "kite"};

// How far from touching the hero an enemy starts to worry the kite bot. A
// boss gets a wider berth: its charge covers 300 to 430 units a second.
constexpr double WARY_GAP = 150;
constexpr double BOSS_WARY_GAP = 320;

// Loot is ranked by walking distance, minus a bonus for what it is worth.
constexpr double CHEST_BONUS = 400;
constexpr double HEART_BONUS = 200;
constexpr double MAGNET_BONUS = 150;

// The kite bot's order of preference for offers, most wanted first: area
// weapons that guard a hero who keeps moving, then raw power, then comfort.
// Fillers come last, healing before gold.
constexpr std::array<std::string_view, 14> PREFERENCE{"whirl", "halo",  "blades",   "knives", "might", "haste", "axe",
                                                      "storm", "armor", "vitality", "magnet", "boots", "heal",  "gold"};

int preferenceRank(std::string_view id) {
  const auto it = std::find(PREFERENCE.begin(), PREFERENCE.end(), id);
  return static_cast<int>(it - PREFERENCE.begin());
}

struct Vec {
  double x = 0, y = 0;
};

// The sum of pushes away from every enemy close enough to matter; each push
// grows with the square of how close the enemy is to touching the hero.
Vec threatAway(const Run& run) {
  Vec away;
  for (const Enemy& e : run.enemies) {
    if (!e.alive) continue;
    const double dx = run.px - e.x;
    const double dy = run.py - e.y;
    const double d = smath::length(dx, dy);
    const double wary = e.boss ? BOSS_WARY_GAP : WARY_GAP;
    const double gap = d - e.r - PLAYER_RADIUS;
    if (gap >= wary) continue;
    double w = (wary - std::max(gap, 0.0)) / wary;
    w *= w;
    if (e.boss || e.elite) w *= 2;
    if (d > 0) {
      away.x += dx / d * w;
      away.y += dy / d * w;
    } else {
      away.x += w;  // on top of the hero: any way out will do
    }
  }
  return away;
}

// The loot worth walking to, or nullptr. Loot already flying to the hero
// needs no walk, and a heart is left lying while health is full.
const Pickup* lootTarget(const Run& run) {
  const Pickup* best = nullptr;
  double bestCost = 0;
  for (const Pickup& p : run.pickups) {
    if (!p.alive || p.pull) continue;
    double cost = smath::length(p.x - run.px, p.y - run.py);
    switch (p.kind) {
      case PickupKind::Chest: cost -= CHEST_BONUS; break;
      case PickupKind::Magnet: cost -= MAGNET_BONUS; break;
      case PickupKind::Heart:
        if (run.hp >= run.maxHp) continue;
        cost -= HEART_BONUS;
        break;
      case PickupKind::Gem:
      case PickupKind::Coin: break;
    }
    if (!best || cost < bestCost) {
      best = &p;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace

std::span<const std::string_view> botNames() { return BOT_NAMES; }

std::unique_ptr<Bot> makeBot(std::string_view name) {
  if (name == "idle") return std::make_unique<IdleBot>();
  if (name == "kite") return std::make_unique<KiteBot>();
  return nullptr;
}

Move IdleBot::move(const Run&) const { return {}; }

int IdleBot::pick(const Run&, const OfferList&) const { return 0; }

Move KiteBot::move(const Run& run) const {
  const Vec away = threatAway(run);
  const double threat = smath::length(away.x, away.y);
  Vec want = away;
  if (const Pickup* loot = lootTarget(run)) {
    const double dx = loot->x - run.px;
    const double dy = loot->y - run.py;
    const double d = smath::length(dx, dy);
    if (d > 0) {
      // Greed fades as the danger grows, so a gem never lures the hero
      // through the enemies guarding it.
      const double pull = 1 / (1 + 3 * threat);
      want.x += dx / d * pull;
      want.y += dy / d * pull;
    }
  }
  const double len = smath::length(want.x, want.y);
  if (len < 1e-9) return {};
  return {want.x / len, want.y / len};
}

int KiteBot::pick(const Run&, const OfferList& offers) const {
  int best = 0;
  for (int i = 1; i < offers.count; ++i) {
    if (preferenceRank(offers.items[i].id) < preferenceRank(offers.items[best].id)) best = i;
  }
  return best;
}

}  // namespace orvalith::simcli
