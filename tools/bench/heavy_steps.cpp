// Steps the heaviest moment a fixed number of times and prints the run's
// digest, for two jobs the timing benchmark cannot do:
//
// - counting instructions per step, which a loaded machine does not blur:
//     valgrind --tool=callgrind --toggle-collect='measuredStep*'
//       build/tools/bench/orvalith-heavy-steps --enemies 460 --steps 20
//   (one command line), then divide the total by the steps printed; the
//   scene's construction, warm-up and upkeep between steps stay outside;
// - checking that a change to the simulation's speed left its results alone:
//   the digest must not move.
//
//   usage: orvalith-heavy-steps [--enemies N] [--steps S] [--seed K]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "sim/digest.h"
#include "tools/bench/heavy_state.h"

namespace {

bool parseInt(const char* text, int& out) {
  const char* end = text + std::strlen(text);
  const auto res = std::from_chars(text, end, out);
  return res.ec == std::errc{} && res.ptr == end && out >= 0;
}

}  // namespace

// One frame step and nothing else, kept out of line and outside the anonymous
// namespace so callgrind can count exactly the instructions made under it.
[[gnu::noinline]] void measuredStep(orvalith::Run& run, double dt, double mx, double my) { run.update(dt, mx, my); }

int main(int argc, char** argv) {
  int enemies = 460;
  int steps = 20;
  int seed = 1;
  // Options come in name-value pairs.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view arg = argv[i];
    int* target = arg == "--enemies" ? &enemies : arg == "--steps" ? &steps : arg == "--seed" ? &seed : nullptr;
    if (target == nullptr || i + 1 >= argc || !parseInt(argv[i + 1], *target)) {
      std::fprintf(stderr, "usage: orvalith-heavy-steps [--enemies N] [--steps S] [--seed K]\n");
      return 2;
    }
  }

  orvalith::bench::HeavyScene scene;
  scene.ordinary = enemies;
  scene.seed = static_cast<std::uint32_t>(seed);
  orvalith::bench::HeavyState heavy(scene);
  heavy.warmUp();
  for (int i = 0; i < steps; ++i) {
    heavy.topUp();
    double mx = 0;
    double my = 0;
    heavy.input(mx, my);
    measuredStep(heavy.run(), orvalith::bench::HeavyState::DT, mx, my);
  }

  const orvalith::Run& run = heavy.run();
  std::printf("enemies=%d seed=%d steps=%d (+%d warm-up) kills=%d live=%d digest=%s\n", enemies, seed, steps,
              orvalith::bench::HeavyState::WARM_UP_STEPS, run.kills, heavy.liveEnemies(),
              orvalith::digestHex(orvalith::digest(run)).c_str());
  return run.over ? 1 : 0;
}
