// What the verifier refuses beyond the file's structure: a frame step the
// frame loop never makes, a Forge level the Forge never sells, a recording
// longer than the game can be played. Each row is a forged file, written by
// the recorder (which stores whatever it is given), or one of the forged
// seeds of the replay fuzzer; the bounds themselves are accepted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_format.h"
#include "replay/replay_recorder.h"
#include "sim/frame_step.h"

#ifndef ORVALITH_SOURCE_DIR
#error "ORVALITH_SOURCE_DIR must name the project's folder"
#endif

namespace orvalith::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// count copies of one frame.
struct Stretch {
  ReplayFrame frame;
  std::uint64_t count = 1;
};

ReplayFrame step(double dt) { return ReplayFrame{true, dt, 0.6, 0.8, 1280, 800, 1.7}; }
ReplayFrame paused() { return ReplayFrame{false, 0, 0, 0, 1280, 800, 1.7}; }

Bytes forged(const std::vector<Stretch>& stretches, const ForgeLevels& forge = {}) {
  Settings settings;
  RunConfig cfg;
  cfg.forge = forge;
  cfg.settings = &settings;
  ReplayRecorder recorder;
  recorder.begin(cfg, "");
  for (const Stretch& s : stretches) {
    for (std::uint64_t i = 0; i < s.count; ++i) recorder.frame(s.frame);
  }
  const std::span<const std::uint8_t> bytes = recorder.finish(0);
  return {bytes.begin(), bytes.end()};
}

Bytes withForge(int row, double level) {
  ForgeLevels forge{};
  forge[static_cast<std::size_t>(row)] = level;
  return forged({{step(1.0 / 60), 60}}, forge);
}

Bytes corpusFile(const char* name) {
  std::ifstream in(std::string(ORVALITH_SOURCE_DIR) + "/tests/fuzz/corpus/replay/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int POWER = 0, REVIVE = 6;
constexpr const char* NOT_POSITIVE = "a frame step is not a positive number";
constexpr const char* TOO_SHORT = "a frame step is shorter than the frame loop's 1 ms";
constexpr const char* TOO_LONG = "a frame step is longer than the frame loop's cap of 1/30 s";
constexpr const char* NOT_WHOLE = "a Forge level is not a whole number";
constexpr const char* TOO_MANY_FRAMES = "the replay claims more frames than any replay may hold (16777216)";
constexpr const char* TOO_MUCH_TIME = "the replay's steps add up to more than an hour of game time";

TEST(ReplayRefusal, EveryStepForgeLevelAndLengthThePlayCannotProduceIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;  // null: accepted
  };
  const std::vector<Row> rows = {
      // Frame steps.
      {"the shortest step", [] { return forged({{step(MIN_FRAME_STEP), 1000}}); }, nullptr},
      {"the cap", [] { return forged({{step(MAX_FRAME_STEP), 1000}}); }, nullptr},
      {"a step of 0", [] { return forged({{step(1.0 / 60), 10}, {step(0), 1}}); }, NOT_POSITIVE},
      {"a negative step", [] { return forged({{step(-1.0 / 30), 200000}}); }, NOT_POSITIVE},
      {"-0", [] { return forged({{step(-0.0), 1}}); }, NOT_POSITIVE},
      {"NaN", [&] { return forged({{step(nan), 1}}); }, NOT_POSITIVE},
      {"infinity", [&] { return forged({{step(inf), 1}}); }, NOT_POSITIVE},
      {"the smallest subnormal", [] { return forged({{step(5e-324), 1}}); }, TOO_SHORT},
      {"just under 1 ms", [] { return forged({{step(std::nextafter(MIN_FRAME_STEP, 0.0)), 1}}); }, TOO_SHORT},
      {"just over the cap", [] { return forged({{step(std::nextafter(MAX_FRAME_STEP, 1.0)), 1}}); }, TOO_LONG},
      {"a second", [] { return forged({{step(1), 1}}); }, TOO_LONG},
      // A minute of play, then a flood of the smallest steps: as many as any
      // replay may hold, or more.
      {"subnormal flood", [] { return forged({{step(1.0 / 60), 3600}, {step(5e-324), REPLAY_MAX_FRAMES - 3600}}); },
       TOO_SHORT},
      {"subnormal flood past the frame bound",
       [] { return forged({{step(1.0 / 60), 3600}, {step(5e-324), std::uint64_t{1} << 25}}); }, TOO_MANY_FRAMES},
      // Forge levels.
      {"revive at its top level", [] { return withForge(REVIVE, 1); }, nullptr},
      {"power 2.5", [] { return withForge(POWER, 2.5); }, NOT_WHOLE},
      {"power 4.9e-324", [] { return withForge(POWER, 4.9e-324); }, NOT_WHOLE},
      {"revive 0.999", [] { return withForge(REVIVE, 0.999); }, NOT_WHOLE},
      {"power 6", [] { return withForge(POWER, 6); }, "a Forge level is out of range"},
      {"power NaN", [&] { return withForge(POWER, nan); }, "a Forge level is not a number"},
      // Length: game time (the steps added up) and frames.
      {"an hour of game time less a step", [] { return forged({{step(1.0 / 30), 107999}}); }, nullptr},
      {"an hour and a step", [] { return forged({{step(1.0 / 30), 108001}}); }, TOO_MUCH_TIME},
      {"an hour of millisecond steps and one more",
       [] { return forged({{step(MIN_FRAME_STEP), 3600000}, {step(0.002), 1}}); }, TOO_MUCH_TIME},
      {"as many frames as a replay may hold", [] { return forged({{paused(), REPLAY_MAX_FRAMES}}); }, nullptr},
      {"one frame more", [] { return forged({{paused(), REPLAY_MAX_FRAMES + 1}}); }, TOO_MANY_FRAMES},
      // The forged seeds of the replay fuzzer.
      {"seed: negative steps", [] { return corpusFile("forged-negative-steps.orvr"); }, NOT_POSITIVE},
      {"seed: subnormal flood", [] { return corpusFile("forged-subnormal-flood.orvr"); }, TOO_MANY_FRAMES},
      {"seed: power 2.5", [] { return corpusFile("forged-forge-2.5.orvr"); }, NOT_WHOLE},
      {"seed: power 4.9e-324", [] { return corpusFile("forged-forge-subnormal.orvr"); }, NOT_WHOLE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = row.make();
    Replay replay;
    replay.frameCount = 12345;
    std::string error;
    const bool accepted = decodeReplay(bytes, replay, error);
    if (row.reason == nullptr) {
      EXPECT_TRUE(accepted) << error;
      continue;
    }
    EXPECT_FALSE(accepted);
    EXPECT_EQ(error, row.reason);
    EXPECT_EQ(replay.frameCount, 12345u) << "a refused replay changes nothing";
  }
}

}  // namespace
}  // namespace orvalith::testing
