// Level-up offers: the pool of what can still be gained, drawn without
// replacement from rng, topped up with gold and healing when it runs dry.
#include "sim/offers.h"

#include <array>

#include "sim/run.h"

namespace orvalith {

namespace {

// A weapon not held yet shows the row's base description; a held one shows row.levels[ownedLevel],
// the text for its next step, and the offer promises ownedLevel + 1.
UpgradeOffer weaponOffer(WeaponId id, int ownedLevel) {
  const WeaponRow& row = weaponRow(id);
  const bool isNew = ownedLevel == 0;
  return {OfferKind::Weapon, static_cast<int>(id), row.id, ownedLevel + 1, row.name,
          isNew ? row.desc : row.levels[ownedLevel], row.icon, isNew};
}

UpgradeOffer trinketOffer(TrinketId id, int ownedLevel) {
  // Trinket offers always show the row's description, whatever the level.
  const TrinketRow& row = trinketRow(id);
  return {OfferKind::Passive, static_cast<int>(id), row.id, ownedLevel + 1, row.name, row.desc, row.icon,
          ownedLevel == 0};
}

// The fixed text of the two fillers; choose() applies +25 gold and heal(40) by kind, not by
// reading these strings.
constexpr UpgradeOffer GOLD_FILLER{OfferKind::Gold, 0, "gold", 0, "Gold pouch", "+25 gold", "gold", false};
constexpr UpgradeOffer HEAL_FILLER{OfferKind::Heal, 0, "heal", 0, "Roast chicken", "Heal 40 health", "heal", false};

// Every weapon and trinket can appear at most once.
constexpr int POOL_CAPACITY = WEAPON_COUNT + TRINKET_COUNT;

}  // namespace

// Rebuilds an offer from kind, item and level alone, as a snapshot read does with level - 1.
UpgradeOffer upgradeOffer(OfferKind kind, int item, int ownedLevel) {
  switch (kind) {
    case OfferKind::Weapon: return weaponOffer(static_cast<WeaponId>(item), ownedLevel);
    case OfferKind::Passive: return trinketOffer(static_cast<TrinketId>(item), ownedLevel);
    case OfferKind::Gold: return GOLD_FILLER;
    case OfferKind::Heal: return HEAL_FILLER;
  }
  // Reached only for a value outside the four kinds.
  return GOLD_FILLER;
}

// The pool holds each held item below MAX_ITEM_LEVEL, plus every unheld one while a slot is free,
// so no id appears twice and POOL_CAPACITY always suffices.
OfferList Run::rollOptions(int n) {
  std::array<UpgradeOffer, POOL_CAPACITY> pool;
  int size = 0;
  for (const auto& [id, w] : weapons) {
    if (w.lvl < MAX_ITEM_LEVEL) pool[size++] = weaponOffer(id, w.lvl);
  }
  if (weapons.size() < MAX_WEAPONS_HELD) {
    for (int i = 0; i < WEAPON_COUNT; ++i) {
      const auto id = static_cast<WeaponId>(i);
      if (!weapons.find(id)) pool[size++] = weaponOffer(id, 0);
    }
  }
  for (const auto& [id, lvl] : passives) {
    if (lvl < MAX_ITEM_LEVEL) pool[size++] = trinketOffer(id, lvl);
  }
  if (passives.size() < MAX_TRINKETS_HELD) {
    for (int i = 0; i < TRINKET_COUNT; ++i) {
      const auto id = static_cast<TrinketId>(i);
      if (!passives.find(id)) pool[size++] = trinketOffer(id, 0);
    }
  }

  OfferList out;
  // Never more than the three slots of an OfferList.
  const int want = std::min(n, static_cast<int>(out.items.size()));
  while (out.count < want && size > 0) {
    const int at = rng.pickIndex(size);
    out.items[out.count++] = pool[at];
    // Draws without replacement: removing index 1 of five shifts pool[2..4] down to pool[1..3],
    // keeping the order that later rng draws index into.
    for (int k = at; k + 1 < size; ++k) pool[k] = pool[k + 1];
    --size;
  }
  // At most one gold and one heal: with one pool entry and n = 3 the list is that offer, gold,
  // heal.
  if (out.count < want) out.items[out.count++] = GOLD_FILLER;
  if (out.count < want) out.items[out.count++] = HEAL_FILLER;
  return out;
}

void Run::choose(const UpgradeOffer& offer) {
  if (pendingLevels <= 0) return;
  switch (offer.kind) {
    case OfferKind::Weapon: addWeapon(static_cast<WeaponId>(offer.item)); break;
    case OfferKind::Passive: addPassive(static_cast<TrinketId>(offer.item)); break;
    case OfferKind::Gold: gold += 25; break;
    case OfferKind::Heal: heal(40); break;
  }
  sound.play(Sfx::Pick, 0);
  --pendingLevels;
  // Another pending level rolls a fresh list and raises it; only the last choice unpauses.
  if (pendingLevels > 0) {
    offers = rollOptions();
    ev.levelUp(offers);
  } else {
    paused = false;
  }
}

}  // namespace orvalith
