#include "sim/digest.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace orvalith {

namespace {

// FNV-1a over 64 bits, fed field by field with fixed widths so the value does
// not depend on struct padding or the platform's sizes.
class Hasher {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  void f(double v) {
    if (v == 0) v = 0;  // -0 and 0 are the same state
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    bytes(&u, sizeof u);
  }
  void i(std::int64_t v) { bytes(&v, sizeof v); }
  void b(bool v) { i(v ? 1 : 0); }
  void s(std::string_view v) {
    i(static_cast<std::int64_t>(v.size()));
    bytes(v.data(), v.size());
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

void hashEnemy(Hasher& h, const Enemy& e) {
  h.b(e.alive);
  h.i(static_cast<int>(e.kind));
  for (double v : {e.x, e.y, e.kx, e.ky, e.hp, e.maxHp, e.r, e.speed, e.dmg, e.xp, e.mass, e.flash, e.anim}) h.f(v);
  h.i(e.tint);
  h.b(e.elite);
  h.b(e.boss);
  for (double v : {e.scale, e.contactCd, e.orbitCd, e.haloCd, e.axeCd}) h.f(v);
  h.i(e.whirlId);
  for (double v : {e.charge, e.chargeVx, e.chargeVy, e.ai}) h.f(v);
}

void hashPickup(Hasher& h, const Pickup& p) {
  h.b(p.alive);
  h.i(static_cast<int>(p.kind));
  for (double v : {p.x, p.y, p.value}) h.f(v);
  h.i(p.tier);
  h.b(p.pull);
  for (double v : {p.vx, p.vy, p.bob}) h.f(v);
}

// How many fields an aggregate has: the most initializers T{...} accepts.
struct AnyField {
  template <class T>
  operator T() const;  // only named in unevaluated checks, never defined
};

template <class T, class... Fields>
constexpr int fieldCount() {
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return fieldCount<T, Fields..., AnyField>();
  } else {
    return static_cast<int>(sizeof...(Fields));
  }
}

// The digest lists every field of these records by hand, in this file. When a
// check fails, a record gained or lost a field: hash it here (or write why it
// is left out), then update the count.
static_assert(fieldCount<Enemy>() == 28, "update hashEnemy");
static_assert(fieldCount<Pickup>() == 10, "update hashPickup");
static_assert(fieldCount<Knife>() == 9, "update the knives in digest()");
static_assert(fieldCount<Axe>() == 8, "update the axes in digest()");
static_assert(fieldCount<Particle>() == 10, "update the particles in digest()");
static_assert(fieldCount<FloatingText>() == 7, "update the texts in digest()");
static_assert(fieldCount<Ring>() == 7, "update the rings in digest()");
static_assert(fieldCount<Bolt>() == 2 && fieldCount<Point>() == 2, "update the bolts in digest()");
static_assert(fieldCount<WeaponState>() == 4, "update the weapons in digest()");
static_assert(fieldCount<PlayerStats>() == 7 && fieldCount<ForgeStats>() == 6, "update the stats in digest()");
// The run reads shake and numbers; sound and music belong to the interface.
static_assert(fieldCount<RunConfig>() == 5 && fieldCount<Settings>() == 4, "update the config in digest()");
// Run is no aggregate, so its size stands in for its fields (the grid and the
// maps it holds count too). Sizes differ between standard libraries and word
// sizes; this holds where the native tests build. The last offers raised are
// left out: they are drawn from rng, which is in, and only a choice reads
// them, which the state after the choice shows. The report's tally is left
// out too: it only counts, so adding it to the digest would change every
// recorded fingerprint without telling a replay anything more.
#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(Run) - sizeof(OfferList) - sizeof(RunTally) == 1328, "update digest() for the run's changed fields");
#endif

template <class T, class Fn>
void hashList(Hasher& h, const std::vector<T>& list, Fn&& each) {
  h.i(static_cast<std::int64_t>(list.size()));
  for (const T& item : list) each(item);
}

}  // namespace

std::uint64_t digest(const Run& r) {
  Hasher h;
  h.s(r.cfg.hero->id);
  for (double v : r.cfg.forge) h.f(v);
  h.i(r.cfg.seed);
  h.b(r.cfg.daily);
  h.b(r.cfg.settings && r.cfg.settings->shake);
  h.b(r.cfg.settings && r.cfg.settings->numbers);
  h.f(r.t);
  h.b(r.over);
  h.b(r.won);
  h.b(r.paused);
  h.i(r.rng.state());
  h.i(r.fx.state());
  hashList(h, r.enemies, [&](const Enemy& e) { hashEnemy(h, e); });
  hashList(h, r.knives, [&](const Knife& k) {
    for (double v : {k.x, k.y, k.vx, k.vy, k.dmg, k.life}) h.f(v);
    h.i(k.pierce);
    h.i(k.hitCount);
    for (int n = 0; n < k.hitCount; ++n) h.i(k.hit[n]);
  });
  hashList(h, r.axes, [&](const Axe& a) {
    for (double v : {a.x, a.y, a.vx, a.vy, a.t, a.dur, a.dmg, a.rot}) h.f(v);
  });
  hashList(h, r.pickups, [&](const Pickup& p) { hashPickup(h, p); });
  hashList(h, r.particles, [&](const Particle& p) {
    for (double v : {p.x, p.y, p.vx, p.vy, p.life, p.max, p.size, p.grav, p.drag}) h.f(v);
    h.s(p.color);
  });
  hashList(h, r.texts, [&](const FloatingText& ft) {
    for (double v : {ft.x, ft.y, ft.size, ft.life}) h.f(v);
    h.s(ft.text());
    h.s(ft.color);
  });
  hashList(h, r.rings, [&](const Ring& g) {
    for (double v : {g.x, g.y, g.r, g.life, g.max, g.width}) h.f(v);
    h.s(g.color);
  });
  hashList(h, r.bolts, [&](const Bolt& b) {
    for (const Point& p : b.pts) {
      h.f(p.x);
      h.f(p.y);
    }
    h.f(b.life);
  });
  for (double v : {r.camX, r.camY, r.shake, r.spawnAcc, r.nextElite}) h.f(v);
  h.b(r.kingSpawned);
  h.b(r.warlordSpawned);
  hashList(h, r.swarms, [&](double v) { h.f(v); });
  h.i(r.whirlCounter);
  h.i(r.bossRef);
  for (double v : {r.px, r.py, r.hp, r.maxHp, r.baseSpeed}) h.f(v);
  h.i(r.facing);
  for (double v : {r.dirX, r.dirY, r.walk}) h.f(v);
  h.b(r.moving);
  for (double v : {r.iframe, r.hurtFlash}) h.f(v);
  h.i(r.level);
  h.f(r.xp);
  h.f(r.xpNext);
  h.i(r.kills);
  h.f(r.gold);
  h.i(r.revives);
  h.i(r.weapons.size());
  for (const auto& [id, w] : r.weapons) {
    h.i(static_cast<int>(id));
    h.i(w.lvl);
    h.f(w.cd);
    // A weapon uses at most one of ang (blades) and radius (halo). The one in
    // use fills one slot, the same for every weapon, so the digest of every
    // run equals the one its golden and cross-build records hold; the other
    // is hashed only when it is not 0, so a weapon that sets it still shows.
    const bool halo = id == WeaponId::Halo;
    h.f(halo ? w.radius : w.ang);
    if (const double unused = halo ? w.ang : w.radius; unused != 0) h.f(unused);
  }
  h.i(r.passives.size());
  for (const auto& [id, lvl] : r.passives) {
    h.i(static_cast<int>(id));
    h.i(lvl);
  }
  h.i(r.pendingLevels);
  h.i(r.gemCombo);
  h.f(r.gemComboT);
  const PlayerStats& s = r.stats;
  for (double v : {s.dmg, s.cd, s.speed, s.magnet, s.armor, s.xp, s.gold}) h.f(v);
  const ForgeStats& fs = r.forgeStats;
  for (double v : {fs.dmg, fs.hp, fs.speed, fs.magnet, fs.gold, fs.xp}) h.f(v);
  for (double v : {r.viewR, r.viewW, r.viewH}) h.f(v);
  h.i(r.gemCount);
  // Left out: the enemy grid, rebuilt from the enemies before every use, and
  // the storm's scratch list, refilled at every volley.
  return h.value();
}

std::string digestHex(std::uint64_t d) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d));
  return buf;
}

std::string runFingerprint(std::uint64_t d) {
  const auto folded = static_cast<unsigned>((d >> 32) ^ (d & 0xffffffffu));
  char buf[10];
  std::snprintf(buf, sizeof buf, "%04X-%04X", folded >> 16, folded & 0xffffu);
  return buf;
}

}  // namespace orvalith
