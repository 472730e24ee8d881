// The heaviest moment of a run, built directly instead of played: a full
// horde, both bosses and a few elites, a loadout of four weapons and four
// trinkets at level 5, the particle and text lists at their caps and a field
// littered with gems, just before 10:00. Benchmarks step it; between steps
// `topUp` puts back what the step used up (kills, aged effects, collected
// gems) so every measured step starts from the same load.
//
// Shared by every benchmark that wants this moment (the simulation step here,
// the renderer in the browser later), so it depends on sim/ only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/run.h"
#include "sim/seeded_random.h"
#include "sim/settings.h"

namespace orvalith::bench {

// The four weapons that cost the most per step, heaviest first. Measured with
// each weapon alone at level 5 in this scene (the BM_WeaponAlone rows of
// orvalith-bench-sim run under callgrind), as instructions per step spent in
// updateWeapons, hits, kills and drops included: blades 12.0k, halo
// 8.2k, axe 6.0k, knives 3.2k, whirl 1.4k, storm 1.2k. The blades and the
// halo query the grid every step and hit whatever they touch; axes and
// knives keep several projectiles in flight that each query it; the whirl
// and the storm act about once a second. Any loadout is small beside the
// horde's own motion (about 0.5M of the step's 0.63M instructions at 460
// enemies), so the choice moves the step's cost by a few percent at most.
// Kael starts with the blades, so this is a loadout a run can reach.
std::vector<WeaponId> heaviestWeapons();

// Haste shortens every cooldown and the halo's burn interval, might turns
// hits into kills (and kills into bursts and drops), the magnet widens the
// pull of gems; the fourth has no bearing on the step and completes the set.
std::vector<TrinketId> heaviestTrinkets();

struct HeavyScene {
  // Ordinary enemies kept alive. Up to 460 they are placed through the
  // game's own spawn; beyond that, copies go straight into the pool, past
  // the cap the director would enforce.
  int ordinary = 460;
  int elites = 3;  // golem elites, as from 4:30 on
  bool bosses = true;
  int particles = 600;  // the burst cap
  int texts = 40;       // the floating text cap
  int gems = 380;       // where gem merging starts
  std::vector<WeaponId> weapons = heaviestWeapons();
  std::vector<TrinketId> trinkets = heaviestTrinkets();
  // Varies the placement, the kinds and the weapons' cooldown phases.
  std::uint32_t seed = 1;
  // Where the run's sounds go; silent when null. Must outlive the state.
  SoundSink* sound = nullptr;
};

// Owns a run at the scene's moment and everything it points at. Neither
// copyable nor movable: the run keeps a pointer to the settings held here.
class HeavyState {
 public:
  static constexpr double DT = 1.0 / 60;
  // Run clock at construction. Built 1.5 s early so the warm-up in
  // `warmUp` brings it to 9:59, where a minute's worth of measured steps
  // still ends before 10:00.
  static constexpr double BUILD_TIME = 597.45;
  static constexpr int WARM_UP_STEPS = 90;

  explicit HeavyState(const HeavyScene& scene);
  HeavyState(const HeavyState&) = delete;
  HeavyState& operator=(const HeavyState&) = delete;

  Run& run() { return *run_; }
  const Run& run() const { return *run_; }

  // Puts back what the last step used up: dead ordinary enemies and elites
  // come back on the spawn rectangle as the director would bring them,
  // bosses are healed (a boss death is a one-off event, and the Warlord's
  // ends the run), and particles, texts and gems are refilled to the scene's
  // counts. A pending level-up is dropped, so a caller that honours
  // `paused` keeps stepping. Costs one pass over the pools; call it outside
  // any timed region.
  void topUp();

  // The movement for the next step: the hero circles, once every six
  // seconds, as a player kiting the horde does, so the crowd keeps streaming
  // through the weapons instead of settling into a still ring.
  void input(double& mx, double& my) const;

  // topUp, then one frame step with `input`.
  void step();
  // Steps WARM_UP_STEPS times, so projectiles are in flight, cooldowns are
  // out of step with each other and the horde has closed in.
  void warmUp();

  // Live counts, for reporting what a step ran against.
  int liveEnemies() const;
  int liveGems() const;

 private:
  HeavyScene scene_;
  Settings settings_;
  std::unique_ptr<Run> run_;
  SeededRandom rng_;  // the scene's own draws, apart from the run's sources
};

}  // namespace orvalith::bench
