// One run: the whole world from the hero's first step to victory or death,
// advanced one frame step at a time. Everything the renderer, HUD and dialogs
// draw is a public field; the operations are split across the sim/ files by
// subject (director, enemies, weapons, damage, pickups, effects, offers).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/content.h"
#include "sim/enemy_grid.h"
#include "sim/records.h"
#include "sim/run_events.h"
#include "sim/seeded_random.h"
#include "sim/settings.h"
#include "sim/small_map.h"

namespace orvalith {

struct RunConfig {
  const HeroRow* hero = &HEROES[0];
  ForgeLevels forge{};  // read once, at construction
  std::uint32_t seed = 1;
  bool daily = false;  // raises enemy health
  // The save record's settings, read live; must outlive the run.
  const Settings* settings = nullptr;
};

struct ForgeStats {
  double dmg = 1, hp = 0, speed = 1, magnet = 1, gold = 1, xp = 1;
};

struct PlayerStats {
  double dmg = 1;     // multiplies all damage dealt
  double cd = 1;      // multiplies weapon cooldowns
  double speed = 1;   // multiplies baseSpeed
  double magnet = 90; // pickup attraction radius
  double armor = 0;   // subtracted from every hit taken
  double xp = 1;      // multiplies gem values
  double gold = 1;    // multiplies coin and chest gold
};

struct SpawnOptions {
  bool elite = false;
  int tint = 0;
};

struct KindChoice {
  EnemyKind kind;
  int tint;
};

class Run {
 public:
  // events and sound must outlive the run; the defaults do nothing.
  Run(const RunConfig& config, RunEvents& events, SoundSink& sound);
  Run(const RunConfig& config, RunEvents& events);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // One frame step. dt in seconds (the frame loop never passes more than
  // 1/30); (mx, my) the movement vector, of length at most 1. The run never
  // tests `paused`: not stepping a paused run is the caller's duty.
  void update(double dt, double mx, double my);
  // Ends the run once; later calls do nothing.
  void finish(bool win);

  void recalc();
  void addWeapon(WeaponId id);
  void addPassive(TrinketId id);
  void heal(double amount);

  // Level-up offers (offers.cpp).
  OfferList rollOptions(int n = 3);
  // Applies one offer for one pending level; ignored with none pending.
  void choose(const UpgradeOffer& offer);

  // Spawning (director.cpp).
  int spawn(EnemyKind kind, double x, double y, SpawnOptions options = {});  // index or NO_ENEMY
  Point edgePoint(double extra = 0);
  KindChoice pickKind();
  void director(double dt);

  // Enemies (enemies.cpp).
  void rebuildGrid() { grid.rebuild(enemies); }
  void updateEnemies(double dt);
  void hurt(double dmg);
  template <class Visit>
  void near(double x, double y, double r, Visit&& visit) const {
    grid.near(enemies, x, y, r, visit);
  }
  // The live enemy strictly closest within maxR, earliest in the pool on a
  // tie, skipping the indices in exclude; NO_ENEMY when none.
  int nearest(double x, double y, double maxR, const int* exclude = nullptr, int excludeCount = 0) const;

  // Weapons (weapons.cpp).
  void updateWeapons(double dt);
  void bolt(double x1, double y1, double x2, double y2);

  // Damage and pickups (damage.cpp, pickups.cpp).
  void damage(int enemy, double amount, double kx = 0, double ky = 0, const char* color = "#ffffff");
  void kill(int enemy);
  void drop(PickupKind kind, double x, double y, double value, int tier = 0);
  void dropGem(double x, double y, double value);
  void updatePickups(double dt);
  void collect(Pickup& p);

  // Effects (effects.cpp).
  void burst(double x, double y, const char* color, int count, double speed = 160, double size = 4);
  void text(double x, double y, std::string_view text, const char* color, double size, bool important = true);
  void addShake(double amount);
  void updateFx(double dt);

  RunConfig cfg;
  RunEvents& ev;
  SoundSink& sound;
  DirectorObserver* observer = nullptr;  // optional, for inspection tools
  // Inspection tools only: skips the contact test so the hero is never hit
  // and the schedule can be watched to its end.
  bool noContact = false;

  double t = 0;
  bool over = false;
  bool won = false;
  bool paused = false;
  SeededRandom rng;
  SeededRandom fx{12345};

  std::vector<Enemy> enemies;
  std::vector<Knife> knives;
  std::vector<Axe> axes;
  std::vector<Pickup> pickups;
  std::vector<Particle> particles;
  std::vector<FloatingText> texts;
  std::vector<Ring> rings;
  std::vector<Bolt> bolts;
  EnemyGrid grid;

  double camX = 0, camY = 0;  // moved by the renderer
  double shake = 0;
  double spawnAcc = 0;
  double nextElite = 90;
  bool kingSpawned = false, warlordSpawned = false;
  std::vector<double> swarms{55, 175, 330, 470};  // earliest first
  int whirlCounter = 0;
  int bossRef = NO_ENEMY;  // the boss the boss bar and arrow follow

  double px = 0, py = 0;
  double hp = 0, maxHp = 0;
  double baseSpeed = 0;
  int facing = 1;
  double dirX = 1, dirY = 0;
  double walk = 0;
  bool moving = false;
  double iframe = 0;
  double hurtFlash = 0;
  int level = 1;
  double xp = 0, xpNext = 4;
  int kills = 0;
  double gold = 0;
  int revives = 0;
  InsertionMap<WeaponId, WeaponState, WEAPON_COUNT> weapons;
  InsertionMap<TrinketId, int, TRINKET_COUNT> passives;
  int pendingLevels = 0;
  int gemCombo = 0;
  double gemComboT = 0;
  PlayerStats stats;
  ForgeStats forgeStats;
  // The visible world area; the renderer refreshes it every drawn frame.
  double viewR = 520, viewW = 800, viewH = 600;
  int gemCount = 0;

 private:
  void updateBlades(WeaponState& w, double dt);
  void fireKnives(int lvl);
  void fireWhirl(int lvl);
  void fireStorm(int lvl);
  void updateHalo(WeaponState& w);
  void throwAxes(int lvl);
  void moveKnives(double dt);
  void moveAxes(double dt);
  void collectGem(const Pickup& p);
  void collectChest();

  std::vector<int> stormCandidates_;  // scratch, reused every volley
};

// The sink and event handler that ignore everything, for headless runs.
SoundSink& silentSound();
RunEvents& ignoredEvents();

}  // namespace orvalith
