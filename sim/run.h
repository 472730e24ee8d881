// One run: the whole world from the hero's first step to victory or death,
// advanced one frame step at a time. Everything the renderer, HUD and dialogs
// draw is a public field. This header holds the run's state and what the
// world around it calls; the step's work is done by free functions over the
// run, one file and header per subject (director, enemies, weapons, damage,
// pickups, effects), and offers.cpp holds the level-up choice.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/content.h"
#include "sim/enemy_grid.h"
#include "sim/records.h"
#include "sim/run_events.h"
#include "sim/run_tally.h"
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

class Run {
 public:
  // events and sound must outlive the run; the defaults do nothing.
  Run(const RunConfig& config, RunEvents& events, SoundSink& sound);
  Run(const RunConfig& config, RunEvents& events);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // One frame step. dt in seconds (the frame loop never passes more than
  // 1/30); (mx, my) the movement vector, of length at most 1. It steps
  // whether or not `paused` is set: not stepping a paused run is the
  // caller's duty (the frame loop's and the simulator's).
  void update(double dt, double mx, double my);
  // Ends the run once; later calls do nothing.
  void finish(bool win);

  // The hero's equipment and health (run.cpp).
  void recalc();
  void addWeapon(WeaponId id);
  void addPassive(TrinketId id);
  void heal(double amount);

  // Level-up offers (offers.cpp).
  OfferList rollOptions(int n = 3);
  // Applies one offer for one pending level; ignored with none pending.
  void choose(const UpgradeOffer& offer);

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
  // True while the game waits for the player: a level-up choice is pending
  // or the pause dialog is open. The run sets it when a gem completes a level
  // or a chest leaves a level pending (pickups.cpp) and clears it when the
  // last pending level is chosen (offers.cpp); the app controller sets it on
  // a pause request and clears it on resume. The run reads it in one place:
  // a gem that completes a level while it is already set (later in the same
  // step) only adds to pendingLevels, without raising a second offer.
  bool paused = false;
  // The level-up list raised last (count 0 before the first), which a
  // choice picks from: what a replay's choices and a run rebuilt from its
  // recording need besides the events.
  OfferList offers;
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
  // Counted for the run's report (sim/run_report.h); not part of the digest.
  RunTally tally;

  // Scratch of the storm's target choice, kept only to reuse its memory;
  // nothing in it outlives one volley.
  std::vector<int> stormCandidates;
};

// The sink and event handler that ignore everything, for headless runs.
SoundSink& silentSound();
RunEvents& ignoredEvents();

}  // namespace orvalith
