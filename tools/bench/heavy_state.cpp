#include "tools/bench/heavy_state.h"

#include <algorithm>
#include <cmath>

#include "sim/director.h"
#include "sim/pickups.h"
#include "sim/sim_math.h"

namespace orvalith::bench {

namespace {

// The desktop window (1280 by 800) shows 752.9 by 470.6 world units at the
// zoom it gets (1.7); the renderer writes these after the first frame.
constexpr double VIEW_W = 1280 / 1.7;
constexpr double VIEW_H = 800 / 1.7;
constexpr double POOL_CAP = 460;

// The weapons keep a disc around the hero clear; a horde placed inside it
// would only die in the first warm-up step.
constexpr double CLEAR_RADIUS = 130;

constexpr double LOOP_SECONDS = 6;  // one circle of the hero

}  // namespace

std::vector<WeaponId> heaviestWeapons() {
  return {WeaponId::Blades, WeaponId::Halo, WeaponId::Axe, WeaponId::Knives};
}

std::vector<TrinketId> heaviestTrinkets() {
  return {TrinketId::Haste, TrinketId::Might, TrinketId::Magnet, TrinketId::Armor};
}

HeavyState::HeavyState(const HeavyScene& scene) : scene_(scene), rng_(scene.seed * 2654435761u + 1) {
  RunConfig cfg;
  // A starting weapon of the loadout decides the hero, so the loadout is one
  // a run can reach.
  for (const HeroRow& h : HEROES) {
    if (std::find(scene_.weapons.begin(), scene_.weapons.end(), h.weapon) != scene_.weapons.end()) {
      cfg.hero = &h;
      break;
    }
  }
  // A veteran's save: every Forge upgrade bought out.
  for (int i = 0; i < FORGE_COUNT; ++i) cfg.forge[i] = FORGE_UPGRADES[i].max;
  cfg.seed = scene_.seed;
  cfg.settings = &settings_;
  run_ = std::make_unique<Run>(cfg, ignoredEvents(), scene_.sound ? *scene_.sound : silentSound());
  Run& r = *run_;
  // Contact would end the run within seconds at this load; the step's
  // contact test itself is the same cheap distance check either way.
  r.noContact = true;

  // A scene with more enemies than the game allows keeps the horde as dense
  // as at the cap: the view (and with it the spawn rectangle, the storm's
  // box and the recycling distance) grows with the square root of the count,
  // as if the camera zoomed out.
  const double scale = std::sqrt(std::max(1.0, scene_.ordinary / POOL_CAP));
  r.viewW = VIEW_W * scale;
  r.viewH = VIEW_H * scale;
  r.viewR = smath::length(r.viewW, r.viewH) / 2;

  r.weapons = {};
  for (WeaponId w : scene_.weapons) {
    for (int lvl = 0; lvl < MAX_ITEM_LEVEL; ++lvl) r.addWeapon(w);
  }
  for (TrinketId id : scene_.trinkets) {
    for (int lvl = 0; lvl < MAX_ITEM_LEVEL; ++lvl) r.addPassive(id);
  }
  // Cooldowns out of step with each other, as after minutes of play.
  for (auto& [id, w] : r.weapons) w.cd = rng_.next() * 1.5 * r.stats.cd;
  r.level = 48;
  r.xpNext = xpForLevel(r.level);

  // The schedule as it stands just before 10:00: every swarm and elite so far
  // has come, and the bosses are placed below by hand.
  r.t = BUILD_TIME;
  r.swarms.clear();
  r.nextElite = 630;
  r.kingSpawned = true;
  r.warlordSpawned = true;
  r.spawnAcc = 0;

  const double hw = r.viewW / 2 + 40;
  const double hh = r.viewH / 2 + 50;
  const auto placeInView = [&](double clear) {
    for (;;) {
      const double x = (rng_.next() * 2 - 1) * hw;
      const double y = (rng_.next() * 2 - 1) * hh;
      if (x * x + y * y >= clear * clear) return Point{r.px + x, r.py + y};
    }
  };

  const int direct = std::min(scene_.ordinary, static_cast<int>(POOL_CAP));
  for (int i = 0; i < direct; ++i) {
    const KindChoice k = pickKind(r);
    const Point p = placeInView(CLEAR_RADIUS);
    spawn(r, k.kind, p.x, p.y, {false, k.tint});
  }
  for (int i = 0; i < scene_.elites; ++i) {
    const Point p = placeInView(2 * CLEAR_RADIUS);
    spawn(r, EnemyKind::Golem, p.x, p.y, {true, 0});
  }
  if (scene_.bosses) {
    // Each boss with the health it had on arrival.
    r.t = 300;
    const Point k = edgePoint(r, 60);
    spawn(r, EnemyKind::KingSlime, k.x, k.y);
    r.t = 600;
    const Point w = edgePoint(r, 80);
    r.bossRef = spawn(r, EnemyKind::Warlord, w.x, w.y);
    r.t = BUILD_TIME;
  }
  // Past the cap: copies of the records the spawn made, with their own place
  // and animation phase, so the mix of kinds and their statistics stay those
  // of this minute.
  r.enemies.reserve(static_cast<std::size_t>(scene_.ordinary + scene_.elites + 2));
  for (int i = direct; i < scene_.ordinary; ++i) {
    Enemy e = r.enemies[static_cast<std::size_t>(i % direct)];
    const Point p = placeInView(CLEAR_RADIUS);
    e.x = p.x;
    e.y = p.y;
    e.anim = 10 * rng_.next();
    r.enemies.push_back(e);
  }

  topUp();
}

void HeavyState::topUp() {
  Run& r = *run_;
  r.pendingLevels = 0;
  r.paused = false;
  int ordinary = 0;
  int elites = 0;
  for (Enemy& e : r.enemies) {
    if (!e.alive) continue;
    if (e.boss) {
      e.hp = e.maxHp;
    } else if (e.elite) {
      ++elites;
    } else {
      ++ordinary;
    }
  }
  // The director's own way in: a kind for this minute at a point of the spawn
  // rectangle, into the first dead record.
  for (; ordinary < scene_.ordinary; ++ordinary) {
    const KindChoice k = pickKind(r);
    const Point p = edgePoint(r);
    if (spawn(r, k.kind, p.x, p.y, {false, k.tint}) == NO_ENEMY) break;
  }
  for (; elites < scene_.elites; ++elites) {
    const Point p = edgePoint(r);
    spawn(r, EnemyKind::Golem, p.x, p.y, {true, 0});
  }

  // Fresh sparks and damage numbers around the hero, shaped like the ones
  // kills and hits make.
  const double halfW = r.viewW / 2;
  const double halfH = r.viewH / 2;
  while (static_cast<int>(r.particles.size()) < scene_.particles) {
    Particle p;
    p.x = r.px + (rng_.next() * 2 - 1) * halfW;
    p.y = r.py + (rng_.next() * 2 - 1) * halfH;
    const double a = rng_.next() * FULL_TURN;
    const double s = 170 * (0.3 + rng_.next() * 0.9);
    p.vx = smath::cos(a) * s;
    p.vy = smath::sin(a) * s - 40;
    p.life = 0.5 + rng_.next() * 0.3;
    p.color = "#a9b0d4";
    p.size = 4 * (0.6 + rng_.next() * 0.8);
    r.particles.push_back(p);
  }
  while (static_cast<int>(r.texts.size()) < scene_.texts) {
    FloatingText ft;
    ft.x = r.px + (rng_.next() * 2 - 1) * halfW;
    ft.y = r.py + (rng_.next() * 2 - 1) * halfH;
    ft.buf = {'3', '7'};
    ft.len = 2;
    ft.color = "#ffffff";
    ft.size = 14;
    ft.life = 0.5;
    r.texts.push_back(ft);
  }

  // Gems the hero left behind: beyond the pickup radius, so they lie still
  // until the circling hero passes near them.
  const double nearR = r.stats.magnet + 40;
  const double farR = nearR + 700;
  for (int gems = liveGems(); gems < scene_.gems; ++gems) {
    const double a = rng_.next() * FULL_TURN;
    const double d = nearR + rng_.next() * (farR - nearR);
    const double value = 1 + std::floor(rng_.next() * 5);
    drop(r, PickupKind::Gem, r.px + smath::cos(a) * d, r.py + smath::sin(a) * d, value, gemTier(value));
  }
}

void HeavyState::input(double& mx, double& my) const {
  const double a = (run_->t - BUILD_TIME) / LOOP_SECONDS * FULL_TURN;
  mx = -smath::sin(a);
  my = smath::cos(a);
}

void HeavyState::step() {
  topUp();
  double mx = 0;
  double my = 0;
  input(mx, my);
  run_->update(DT, mx, my);
}

void HeavyState::warmUp() {
  for (int i = 0; i < WARM_UP_STEPS; ++i) step();
}

int HeavyState::liveEnemies() const {
  return static_cast<int>(
      std::count_if(run_->enemies.begin(), run_->enemies.end(), [](const Enemy& e) { return e.alive; }));
}

int HeavyState::liveGems() const {
  return static_cast<int>(std::count_if(run_->pickups.begin(), run_->pickups.end(),
                                        [](const Pickup& p) { return p.alive && p.kind == PickupKind::Gem; }));
}

}  // namespace orvalith::bench
