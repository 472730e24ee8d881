// What one frame step of the simulation costs at the heaviest moment of a run,
// and how that grows with the size of the horde.
//
//   build/tools/bench/orvalith-bench-sim --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The Time column is the step alone, in microseconds: each step is timed on
// its own clock (manual time) so that rebuilding the scene and refilling what
// the step used up stay outside the figure. The CPU column counts that upkeep
// too and is not the step's cost.
//
// Counters, over the measured steps:
//   enemies, particles, texts, gems  what a step started from (averages)
//   kills                            kills per step
//   cpu_us                           the step's own CPU time, which leaves out
//                                    the time the thread waited for a core
//   p50_us                           the median step, which a busy machine's
//                                    preemptions barely move
//   p99_us, max_us                   the volleys of the cooldown weapons that
//                                    the average smooths over (and, on a
//                                    loaded machine, the preemptions)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "tools/bench/heavy_state.h"

namespace {

using orvalith::Run;
using orvalith::WeaponId;
using orvalith::bench::HeavyScene;
using orvalith::bench::HeavyState;

// A fresh scene after this many measured steps: one second of play, so the
// run clock stays before 10:00 and positions, boss health and the crowd never
// drift far from the built moment.
constexpr int MEASURED_STEPS = 60;
// Scenes cycle through this many seeds, so placements and cooldown phases
// vary from batch to batch while every run of the program sees the same ones.
constexpr std::uint32_t SEEDS = 16;

// CPU time of this thread, in seconds: unlike the wall clock it does not run
// on while the thread waits for a core.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void stepHeavyScene(benchmark::State& state, HeavyScene scene) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<HeavyState> heavy;
  int left = 0;
  std::uint32_t batch = 0;
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  double enemies = 0, particles = 0, texts = 0, gems = 0, kills = 0, cpuSeconds = 0;

  for (auto _ : state) {
    if (left == 0) {
      heavy.reset();
      scene.seed = 1 + batch++ % SEEDS;
      heavy = std::make_unique<HeavyState>(scene);
      heavy->warmUp();
      left = MEASURED_STEPS;
    }
    heavy->topUp();
    Run& run = heavy->run();
    enemies += heavy->liveEnemies();
    particles += static_cast<double>(run.particles.size());
    texts += static_cast<double>(run.texts.size());
    gems += heavy->liveGems();
    double mx = 0;
    double my = 0;
    heavy->input(mx, my);

    const int killsBefore = run.kills;

    const double cpuStart = threadSeconds();
    const auto start = Clock::now();
    run.update(HeavyState::DT, mx, my);
    const auto stop = Clock::now();
    cpuSeconds += threadSeconds() - cpuStart;
    kills += run.kills - killsBefore;

    const double seconds = std::chrono::duration<double>(stop - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    --left;
    if (run.over) {
      state.SkipWithError("the run ended during a measured step");
      break;
    }
  }

  using benchmark::Counter;
  state.counters["enemies"] = Counter(enemies, Counter::kAvgIterations);
  state.counters["particles"] = Counter(particles, Counter::kAvgIterations);
  state.counters["texts"] = Counter(texts, Counter::kAvgIterations);
  state.counters["gems"] = Counter(gems, Counter::kAvgIterations);
  state.counters["kills"] = Counter(kills, Counter::kAvgIterations);
  state.counters["cpu_us"] = Counter(cpuSeconds * 1e6, Counter::kAvgIterations);
  if (!micros.empty()) {
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
  }
}

// The game's heaviest moment, then the same scene with the horde grown past
// the cap. The view grows with the horde (HeavyScene), so the crowd stays as
// dense as at the cap and the rows show the cost per enemy, not the cost of
// packing more enemies into the same ground.
void BM_HeavyStep(benchmark::State& state) {
  HeavyScene scene;
  scene.ordinary = static_cast<int>(state.range(0));
  stepHeavyScene(state, scene);
}
BENCHMARK(BM_HeavyStep)
    ->ArgName("enemies")
    ->Arg(460)
    ->Arg(2000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same moment with one weapon alone at level 5 (argument: its index in
// WEAPONS; 6 is no weapon at all). By the clock these rows mostly show how
// little the weapon matters next to the horde's motion (a weapon that kills
// more even makes the step cheaper, by thinning the crowd around the hero);
// under callgrind, the instructions inside updateWeapons rank the
// weapons themselves, which is how the heaviest four were chosen.
void BM_WeaponAlone(benchmark::State& state) {
  HeavyScene scene;
  scene.weapons.clear();
  if (state.range(0) < orvalith::WEAPON_COUNT) {
    const auto id = static_cast<WeaponId>(state.range(0));
    scene.weapons.push_back(id);
    state.SetLabel(orvalith::weaponRow(id).id);
  } else {
    state.SetLabel("none");
  }
  stepHeavyScene(state, scene);
}
BENCHMARK(BM_WeaponAlone)->DenseRange(0, orvalith::WEAPON_COUNT)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
