#include "sim/run_snapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "sim/enemies.h"
#include "sim/offers.h"

namespace orvalith {

namespace {

constexpr std::array<std::uint8_t, 8> MAGIC{'O', 'R', 'V', 'S', 'N', 'A', 'P', 0x1a};
constexpr std::size_t HEADER_BYTES = MAGIC.size() + 4 + 4;  // magic, version, payload length
constexpr std::size_t CHECKSUM_BYTES = 8;

// Every field is written below by hand, in one list shared by writing and
// reading. When a check fails, a record or the run gained or lost a field:
// add it to the list (or write why it stays out), raise the version, then
// update the size. Sizes differ between standard libraries and word sizes;
// these hold where the native tests build.
#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(Enemy) == 200 && sizeof(Pickup) == 64 && sizeof(Knife) == 72 && sizeof(Axe) == 64,
              "update the snapshot's records");
static_assert(sizeof(Particle) == 80 && sizeof(FloatingText) == 72 && sizeof(Ring) == 56 && sizeof(Bolt) == 136,
              "update the snapshot's effects");
static_assert(sizeof(Run) == 3696, "update the snapshot for the run's changed fields");
#endif

// Bounds on the lists, far above what a run reaches, so that a damaged count
// is refused before anything is allocated for it.
constexpr std::size_t MAX_ENEMIES = 1 << 16;
constexpr std::size_t MAX_PICKUPS = 1 << 16;
constexpr std::size_t MAX_EFFECTS = 1 << 14;  // particles, texts, rings, bolts
constexpr std::size_t MAX_PROJECTILES = 1 << 12;  // knives, axes
constexpr std::size_t MAX_SWARMS = 16;
// Counters stay far from the ends of int, so a step that adds to one never
// overflows.
constexpr int MAX_COUNT = 1 << 30;

// Effects point at colour texts with static storage: the ones the run uses.
constexpr std::array<std::string_view, 17> COLORS{"",        "#3ccf86", "#5cbde0", "#7cf0a8", "#7ef0ff", "#a07bff",
                                                  "#a78bfa", "#a9b0d4", "#b48cff", "#bdefff", "#f3c86b", "#ff6b6b",
                                                  "#ff8a5b", "#ffb36b", "#ffd29a", "#ffe14d", "#ffffff"};

// A number's exact bits and back (the WebAssembly build's library has no
// std::bit_cast).
std::uint64_t bitsOf(double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  return u;
}
double numberOf(std::uint64_t u) {
  double v = 0;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) u8(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  void u64(std::uint64_t v) {
    for (int k = 0; k < 8; ++k) u8(static_cast<std::uint8_t>(v >> (8 * k)));
  }

  void f(double v) { u64(bitsOf(v)); }
  void b(bool v) { u8(v ? 1 : 0); }
  void i(int v, int, int) { u32(static_cast<std::uint32_t>(v)); }
  void word(std::uint32_t v) { u32(v); }
  template <class E>
  void e(E v, int) {
    u8(static_cast<std::uint8_t>(v));
  }
  void text(std::string_view v, std::size_t) {
    u8(static_cast<std::uint8_t>(v.size()));
    for (char c : v) u8(static_cast<std::uint8_t>(c));
  }
  void color(const char* v) { text(v, 255); }
  void random(const SeededRandom& r) { u32(r.state()); }
  template <class T, class Each>
  void list(const std::vector<T>& items, std::size_t, std::size_t, Each&& each) {
    u32(static_cast<std::uint32_t>(items.size()));
    for (const T& item : items) each(item);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads what Writer wrote, refusing at the first value out of its bounds;
// after a refusal every read gives zeros.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  bool ok() const { return error_ == nullptr; }
  const char* error() const { return error_; }
  std::size_t left() const { return in_.size() - at_; }
  void fail(const char* why) {
    if (error_ == nullptr) error_ = why;
  }

  std::uint8_t u8() {
    if (!ok() || at_ >= in_.size()) {
      fail("it ends early");
      return 0;
    }
    return in_[at_++];
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(u8()) << (8 * k);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= static_cast<std::uint64_t>(u8()) << (8 * k);
    return v;
  }

  void f(double& v) { v = numberOf(u64()); }
  void b(bool& v) {
    const std::uint8_t x = u8();
    if (x > 1) fail("a flag is neither 0 nor 1");
    v = x == 1;
  }
  void i(int& v, int lo, int hi) {
    v = static_cast<int>(u32());
    if (v < lo || v > hi) fail("a number is out of its range");
  }
  void word(std::uint32_t& v) { v = u32(); }
  template <class E>
  void e(E& v, int count) {
    const std::uint8_t x = u8();
    if (x >= count) fail("a kind is unknown");
    v = static_cast<E>(x);
  }
  // Into a fixed buffer of at most capacity characters.
  void text(std::string_view& v, std::size_t capacity) {
    const std::size_t n = u8();
    if (n > capacity || n > left()) {
      fail("a text is too long");
      v = {};
      return;
    }
    v = {reinterpret_cast<const char*>(in_.data() + at_), n};
    at_ += n;
  }
  void color(const char*& v) {
    std::string_view t;
    text(t, 255);
    const auto known = std::find(COLORS.begin(), COLORS.end(), t);
    if (known == COLORS.end()) fail("a colour is unknown");
    v = known == COLORS.end() ? "" : known->data();
  }
  void random(SeededRandom& r) { r.restore(u32()); }
  // itemBytes: the fewest bytes one item takes, so that a count the rest of
  // the input cannot hold is refused before the list is sized.
  template <class T, class Each>
  void list(std::vector<T>& items, std::size_t max, std::size_t itemBytes, Each&& each) {
    const std::size_t n = u32();
    if (n > max || n * itemBytes > left()) {
      fail("a list is longer than it may be");
      items.clear();
      return;
    }
    items.assign(n, T{});
    for (T& item : items) each(item);
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  const char* error_ = nullptr;
};

// The fields of each record, for Writer (const records) and Reader alike.
template <class A, class E>
void enemyFields(A& a, E& e) {
  a.b(e.alive);
  a.e(e.kind, ENEMY_KIND_COUNT);
  for (auto* v : {&e.x, &e.y, &e.kx, &e.ky, &e.hp, &e.maxHp, &e.r, &e.speed, &e.dmg, &e.xp, &e.mass, &e.flash, &e.anim}) {
    a.f(*v);
  }
  a.i(e.tint, 0, 3);
  a.b(e.elite);
  a.b(e.boss);
  for (auto* v : {&e.scale, &e.contactCd, &e.orbitCd, &e.haloCd, &e.axeCd}) a.f(*v);
  a.i(e.whirlId, -1, MAX_COUNT);
  for (auto* v : {&e.charge, &e.chargeVx, &e.chargeVy, &e.ai}) a.f(*v);
}

template <class A, class P>
void pickupFields(A& a, P& p) {
  a.b(p.alive);
  a.e(p.kind, 5);
  for (auto* v : {&p.x, &p.y, &p.value}) a.f(*v);
  a.i(p.tier, 0, 2);
  a.b(p.pull);
  for (auto* v : {&p.vx, &p.vy, &p.bob}) a.f(*v);
}

template <class A, class K>
void knifeFields(A& a, K& k, int enemies) {
  for (auto* v : {&k.x, &k.y, &k.vx, &k.vy, &k.dmg}) a.f(*v);
  a.i(k.pierce, -MAX_COUNT, MAX_COUNT);
  a.f(k.life);
  for (auto& h : k.hit) a.i(h, NO_ENEMY, enemies - 1);
  a.i(k.hitCount, 0, static_cast<int>(k.hit.size()));
}

template <class A, class X>
void axeFields(A& a, X& x) {
  for (auto* v : {&x.x, &x.y, &x.vx, &x.vy, &x.t, &x.dur, &x.dmg, &x.rot}) a.f(*v);
}

template <class A, class P>
void particleFields(A& a, P& p) {
  for (auto* v : {&p.x, &p.y, &p.vx, &p.vy, &p.life, &p.max}) a.f(*v);
  a.color(p.color);
  for (auto* v : {&p.size, &p.grav, &p.drag}) a.f(*v);
}

void textOf(Writer& a, const FloatingText& ft) { a.text(ft.text(), ft.buf.size()); }
void textOf(Reader& a, FloatingText& ft) {
  std::string_view t;
  a.text(t, ft.buf.size());
  ft.buf.fill(0);
  std::copy(t.begin(), t.end(), ft.buf.begin());
  ft.len = static_cast<std::uint8_t>(t.size());
}

template <class A, class T>
void floatingTextFields(A& a, T& ft) {
  a.f(ft.x);
  a.f(ft.y);
  textOf(a, ft);
  a.color(ft.color);
  a.f(ft.size);
  a.f(ft.life);
}

template <class A, class G>
void ringFields(A& a, G& g) {
  for (auto* v : {&g.x, &g.y, &g.r, &g.life, &g.max}) a.f(*v);
  a.color(g.color);
  a.f(g.width);
}

template <class A, class B>
void boltFields(A& a, B& b) {
  for (auto& p : b.pts) {
    a.f(p.x);
    a.f(p.y);
  }
  a.f(b.life);
}

// The config, only to recognise the run: the reader compares it with its own.
struct Identity {
  std::string_view hero;
  ForgeLevels forge{};
  std::uint32_t seed = 0;
  bool daily = false;
};

template <class A, class I>
void identityFields(A& a, I& id) {
  a.text(id.hero, 255);
  for (auto& v : id.forge) a.f(v);
  a.word(id.seed);
  a.b(id.daily);
}

// The maps and the offers keep what the records point at in tables, so they
// are written as ids and levels.
void equipment(Writer& a, const Run& r) {
  a.u32(static_cast<std::uint32_t>(r.weapons.size()));
  for (const auto& [id, w] : r.weapons) {
    a.e(id, WEAPON_COUNT);
    a.i(w.lvl, 1, MAX_ITEM_LEVEL);
    for (double v : {w.cd, w.ang, w.radius}) a.f(v);
  }
  a.u32(static_cast<std::uint32_t>(r.passives.size()));
  for (const auto& [id, lvl] : r.passives) {
    a.e(id, TRINKET_COUNT);
    a.i(lvl, 1, MAX_ITEM_LEVEL);
  }
  a.u32(static_cast<std::uint32_t>(r.offers.count));
  for (const UpgradeOffer& o : r.offers) {
    a.e(o.kind, 4);
    a.i(o.item, 0, MAX_COUNT);
    a.i(o.level, 0, MAX_ITEM_LEVEL);
  }
}

void equipment(Reader& a, Run& r) {
  r.weapons = {};
  const std::uint32_t weapons = a.u32();
  if (weapons > WEAPON_COUNT) a.fail("too many weapons");
  for (std::uint32_t n = 0; n < weapons && a.ok(); ++n) {
    WeaponId id{};
    WeaponState w;
    a.e(id, WEAPON_COUNT);
    a.i(w.lvl, 1, MAX_ITEM_LEVEL);
    for (double* v : {&w.cd, &w.ang, &w.radius}) a.f(*v);
    if (r.weapons.find(id)) a.fail("a weapon is held twice");
    if (a.ok()) r.weapons.append(id, w);
  }
  r.passives = {};
  const std::uint32_t passives = a.u32();
  if (passives > TRINKET_COUNT) a.fail("too many trinkets");
  for (std::uint32_t n = 0; n < passives && a.ok(); ++n) {
    TrinketId id{};
    int lvl = 0;
    a.e(id, TRINKET_COUNT);
    a.i(lvl, 1, MAX_ITEM_LEVEL);
    if (r.passives.find(id)) a.fail("a trinket is held twice");
    if (a.ok()) r.passives.append(id, lvl);
  }
  r.offers = {};
  const std::uint32_t offers = a.u32();
  if (offers > r.offers.items.size()) a.fail("too many offers");
  for (std::uint32_t n = 0; n < offers && a.ok(); ++n) {
    OfferKind kind{};
    int item = 0;
    int level = 0;
    a.e(kind, 4);
    a.i(item, 0, MAX_COUNT);
    a.i(level, 0, MAX_ITEM_LEVEL);
    const bool filler = kind == OfferKind::Gold || kind == OfferKind::Heal;
    const int items = kind == OfferKind::Weapon ? WEAPON_COUNT : TRINKET_COUNT;
    if (filler ? item != 0 || level != 0 : item >= items || level < 1) a.fail("an offer is unknown");
    if (a.ok()) r.offers.items[static_cast<std::size_t>(r.offers.count++)] = upgradeOffer(kind, item, level - 1);
  }
}

// Everything of the run but its config, equipment and offers, in one order
// for both directions.
template <class A, class R>
void stateFields(A& a, R& r) {
  a.f(r.t);
  a.b(r.over);
  a.b(r.won);
  a.b(r.paused);
  a.random(r.rng);
  a.random(r.fx);
  a.list(r.enemies, MAX_ENEMIES, 100, [&](auto& e) { enemyFields(a, e); });
  const int enemies = static_cast<int>(r.enemies.size());
  a.list(r.knives, MAX_PROJECTILES, 60, [&](auto& k) { knifeFields(a, k, enemies); });
  a.list(r.axes, MAX_PROJECTILES, 64, [&](auto& x) { axeFields(a, x); });
  a.list(r.pickups, MAX_PICKUPS, 50, [&](auto& p) { pickupFields(a, p); });
  a.list(r.particles, MAX_EFFECTS, 73, [&](auto& p) { particleFields(a, p); });
  a.list(r.texts, MAX_EFFECTS, 34, [&](auto& ft) { floatingTextFields(a, ft); });
  a.list(r.rings, MAX_EFFECTS, 49, [&](auto& g) { ringFields(a, g); });
  a.list(r.bolts, MAX_EFFECTS, 136, [&](auto& b) { boltFields(a, b); });
  for (auto* v : {&r.camX, &r.camY, &r.shake, &r.spawnAcc, &r.nextElite}) a.f(*v);
  a.b(r.kingSpawned);
  a.b(r.warlordSpawned);
  a.list(r.swarms, MAX_SWARMS, 8, [&](auto& v) { a.f(v); });
  a.i(r.whirlCounter, 0, MAX_COUNT);
  a.i(r.bossRef, NO_ENEMY, enemies - 1);
  for (auto* v : {&r.px, &r.py, &r.hp, &r.maxHp, &r.baseSpeed}) a.f(*v);
  a.i(r.facing, -1, 1);
  for (auto* v : {&r.dirX, &r.dirY, &r.walk}) a.f(*v);
  a.b(r.moving);
  for (auto* v : {&r.iframe, &r.hurtFlash}) a.f(*v);
  a.i(r.level, 1, MAX_COUNT);
  a.f(r.xp);
  a.f(r.xpNext);
  a.i(r.kills, 0, MAX_COUNT);
  a.f(r.gold);
  a.i(r.revives, 0, MAX_COUNT);
  a.i(r.pendingLevels, 0, MAX_COUNT);
  a.i(r.gemCombo, 0, MAX_COUNT);
  a.f(r.gemComboT);
  auto& s = r.stats;
  for (auto* v : {&s.dmg, &s.cd, &s.speed, &s.magnet, &s.armor, &s.xp, &s.gold}) a.f(*v);
  auto& fs = r.forgeStats;
  for (auto* v : {&fs.dmg, &fs.hp, &fs.speed, &fs.magnet, &fs.gold, &fs.xp}) a.f(*v);
  for (auto* v : {&r.viewR, &r.viewW, &r.viewH}) a.f(*v);
  a.i(r.gemCount, 0, MAX_COUNT);
  // Not in the digest, but a resumed run's report goes on from these.
  auto& y = r.tally;
  for (auto& w : y.weapons) {
    a.f(w.damage);
    a.i(w.kills, 0, MAX_COUNT);
  }
  a.f(y.taken);
  a.i(y.points, 1, TIMELINE_CAPACITY);
  for (auto& p : y.timeline) {
    a.f(p.t);
    a.i(p.kills, 0, MAX_COUNT);
    a.i(p.level, 1, MAX_COUNT);
  }
  for (auto* v : {&y.interval, &y.nextPoint, &y.kingAt, &y.warlordAt}) a.f(*v);
}

void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(k)]) << (8 * k);
  return v;
}

}  // namespace

std::uint64_t runSnapshotChecksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<std::uint8_t> writeRunSnapshot(const Run& run) {
  std::vector<std::uint8_t> out(MAGIC.begin(), MAGIC.end());
  out.resize(HEADER_BYTES);
  putU32(out, MAGIC.size(), RUN_SNAPSHOT_VERSION);
  Writer w(out);
  Identity id{run.cfg.hero->id, run.cfg.forge, run.cfg.seed, run.cfg.daily};
  identityFields(w, id);
  stateFields(w, run);
  equipment(w, run);
  putU32(out, MAGIC.size() + 4, static_cast<std::uint32_t>(out.size() - HEADER_BYTES));
  w.u64(runSnapshotChecksum(out));
  return out;
}

bool readRunSnapshot(std::span<const std::uint8_t> bytes, Run& run, std::string& error) {
  const auto refuse = [&](const char* why) {
    error = std::string("the snapshot is refused: ") + why;
    return false;
  };
  if (bytes.size() > RUN_SNAPSHOT_MAX_BYTES) return refuse("it is too long");
  if (bytes.size() < HEADER_BYTES + CHECKSUM_BYTES || !std::equal(MAGIC.begin(), MAGIC.end(), bytes.begin())) {
    return refuse("it is not a run snapshot");
  }
  if (getU32(bytes, MAGIC.size()) != RUN_SNAPSHOT_VERSION) return refuse("it is of another version");
  if (getU32(bytes, MAGIC.size() + 4) != bytes.size() - HEADER_BYTES - CHECKSUM_BYTES) {
    return refuse("its length is wrong");
  }
  const std::span<const std::uint8_t> sealed = bytes.first(bytes.size() - CHECKSUM_BYTES);
  Reader tail(bytes.last(CHECKSUM_BYTES));
  if (tail.u64() != runSnapshotChecksum(sealed)) return refuse("it is damaged (its checksum differs)");

  Reader r(sealed.subspan(HEADER_BYTES));
  Identity id;
  identityFields(r, id);
  if (r.ok() && (id.hero != run.cfg.hero->id || id.forge != run.cfg.forge ||
                 id.seed != run.cfg.seed || id.daily != run.cfg.daily)) {
    return refuse("it is of another run");
  }
  stateFields(r, run);
  equipment(r, run);
  if (r.ok() && r.left() != 0) r.fail("bytes follow its end");
  if (!r.ok()) return refuse(r.error());
  // Derived from the enemies: built again as the step that wrote them left it.
  rebuildGrid(run);
  return true;
}

}  // namespace orvalith
