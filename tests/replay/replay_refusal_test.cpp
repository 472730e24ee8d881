// What the verifier refuses beyond the file's structure: a frame step the
// frame loop never makes, a Forge level the Forge never sells, a movement
// the controls never give, a daily run that is not everyone's, a recording
// longer than the game can be played; and, as the replay plays, what the
// game cannot record in the run's state (steps while paused, frames long
// after the end). Each row is a forged file, written by the recorder (which
// stores whatever it is given), or one of the forged seeds of the replay
// fuzzer; the bounds themselves are accepted.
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
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "sim/frame_step.h"
#include "tests/replay/forged_run.h"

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
ReplayFrame moving(double mx, double my) { return ReplayFrame{true, 1.0 / 60, mx, my, 1280, 800, 1.7}; }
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

constexpr const char* DAY = "2026-03-15";

// A second of the day's daily run, each frame made by frame.
Bytes dailySecond(const ForgeLevels& forge, const std::function<ReplayFrame(Run&)>& frame) {
  RunConfig cfg = dailyRunConfig(DAY);
  cfg.forge = forge;
  ForgedRun forged(cfg, DAY);
  for (int i = 0; i < 60; ++i) forged.frameWithView(frame(forged.run()));
  return forged.finish();
}

// A frame of the run seen through the daily view of a screen of w x h.
std::function<ReplayFrame(Run&)> dailyViewOf(double w, double h) {
  return [w, h](Run& run) {
    const ViewArgs v = viewArgsFor(run, w, h, 1.7);
    return ReplayFrame{true, 1.0 / 60, 1, 0, v.screenW, v.screenH, v.zoom};
  };
}
std::function<ReplayFrame(Run&)> viewOf(double w, double h, double zoom) {
  return [w, h, zoom](Run&) { return ReplayFrame{true, 1.0 / 60, 1, 0, w, h, zoom}; };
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
constexpr const char* TOO_LONG_MOVE = "a movement is longer than 1";
constexpr const char* NOT_DAILY_VIEW = "a daily run's view is not the daily view";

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
      // Movements: the controls normalise each, so none is longer than 1.
      {"a keyboard diagonal",
       [] {
         const double d = 1 / std::sqrt(2.0);
         return forged({{moving(d, d), 60}, {moving(-d, d), 60}, {moving(1, 0), 60}});
       },
       nullptr},
      {"a diagonal of length 1.414", [] { return forged({{moving(0.6, 0.8), 60}, {moving(1, 1), 60}}); }, TOO_LONG_MOVE},
      {"a unit vector a billionth long", [] { return forged({{moving(0.6, 0.8 + 1e-9), 60}}); }, TOO_LONG_MOVE},
      // A daily run: no Forge levels, the daily view at zoom 1, whatever the
      // screen; recorded before either was the rule, as it was.
      {"a daily run on a 16:9 screen", [] { return dailySecond({}, dailyViewOf(1280, 720)); }, nullptr},
      {"a daily run on a 32:9 screen (a 2:1 view)", [] { return dailySecond({}, dailyViewOf(5120, 1440)); }, nullptr},
      {"a daily run on a phone held upright", [] { return dailySecond({}, dailyViewOf(390, 844)); }, nullptr},
      {"a daily run claiming Forge levels",
       [] {
         ForgeLevels forge{};
         forge[POWER] = 5;
         return dailySecond(forge, dailyViewOf(1280, 720));
       },
       "a daily run claims Forge levels (daily runs start with none)"},
      {"a daily run seen through a 4K window's view", [] { return dailySecond({}, viewOf(3840, 2160, 1.7)); },
       NOT_DAILY_VIEW},
      {"a daily run through a daily view's size at another zoom",
       [] {
         const WorldView v = dailyView(16, 9);
         return dailySecond({}, viewOf(v.w * 3, v.h * 3, 3));
       },
       NOT_DAILY_VIEW},
      {"a daily run through a 3:1 view of the daily area",
       [] {
         const double w = std::sqrt(DAILY_VIEW_AREA * 3);
         return dailySecond({}, viewOf(w, DAILY_VIEW_AREA / w, 1));
       },
       NOT_DAILY_VIEW},
      {"a daily run through a view of a million pixels", [] { return dailySecond({}, viewOf(1e6, 1e6, 1)); },
       NOT_DAILY_VIEW},
      {"a daily run of format version 1, with Forge levels and the window's view",
       [] {
         ForgeLevels forge{};
         forge[POWER] = 5;
         return withVersion(dailySecond(forge, viewOf(3840, 2160, 1.7)), 1);
       },
       nullptr},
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
      {"seed: diagonals", [] { return corpusFile("forged-long-diagonal.orvr"); }, TOO_LONG_MOVE},
      {"seed: a daily run with Forge levels", [] { return corpusFile("forged-daily-forge.orvr"); },
       "a daily run claims Forge levels (daily runs start with none)"},
      {"seed: a daily run through a view of a million pixels", [] { return corpusFile("forged-daily-view.orvr"); },
       NOT_DAILY_VIEW},
      {"seed: a daily run as the game records it", [] { return corpusFile("daily-v2.orvr"); }, nullptr},
      {"seed: a daily run recorded in version 1", [] { return corpusFile("daily.orvr"); }, nullptr},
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

// Scripts of a run as the game plays it, and of runs that depart from it in
// one way each: the file decodes, and playing it stops at the departure.
TEST(ReplayRefusal, PlayingStopsAtTheFirstThingTheGameCannotRecord) {
  constexpr const char* PAUSED_STEP = "a frame steps the run while it is paused";
  constexpr const char* AFTER_END = "the replay goes on after the run's end longer than the game shows it";
  using Kind = ReplayEventKind;
  struct Row {
    const char* name;
    std::function<Bytes()> make;
    const char* fault;  // null: plays to its end and reaches its digest
  };
  // An ordinary run played by play.
  const auto scripted = [](std::function<void(ForgedRun&)> play) {
    return [play] {
      ForgedRun forged(RunConfig{}, "");
      play(forged);
      return forged.finish();
    };
  };
  const std::vector<Row> rows = {
      {"a run as the game plays it",
       scripted([](ForgedRun& r) {
         r.playChoosing(1200);
         r.event(Kind::Pause);
         r.play(30);
         r.event(Kind::Resume);
         r.playChoosing(300);
         r.event(Kind::Pause);
         r.event(Kind::Quit);
         r.play(50);  // the loss on show, paused under the dialog, until banked
       }),
       nullptr},
      {"stepping while a level-up is pending",
       scripted([](ForgedRun& r) {
         r.playToLevelUp();
         for (int i = 0; i < 120; ++i) r.frame(true, 1, 0);
       }),
       PAUSED_STEP},
      {"stepping under the pause dialog",
       scripted([](ForgedRun& r) {
         r.play(60);
         r.event(Kind::Pause);
         r.frame(true, 1, 0);
       }),
       PAUSED_STEP},
      {"a resume that ends a level-up's pause",
       scripted([](ForgedRun& r) {
         r.playToLevelUp();
         r.event(Kind::Resume);
         r.play(60);
       }),
       "a resume with no pause to end"},
      {"a pause while a level-up is pending",
       scripted([](ForgedRun& r) {
         r.playToLevelUp();
         r.event(Kind::Pause);
       }),
       "a pause of a run that is already paused or over"},
      {"frames that leave a running run unstepped (rolls drawn for nothing)",
       scripted([](ForgedRun& r) {
         r.play(60);
         for (int i = 0; i < 30; ++i) r.frame(false);
       }),
       "a frame leaves the run unstepped while it is not paused"},
      {"giving up twice",
       scripted([](ForgedRun& r) {
         r.play(60);
         r.event(Kind::Quit);
         r.event(Kind::Quit);
       }),
       "giving up a run that is over"},
      {"a loss shown for as long as the game may show it",
       scripted([](ForgedRun& r) {
         r.play(60);
         r.event(Kind::Quit);
         r.play(68);  // 1.13 s of steps, within 0.9 s and a late timer's 0.25 s
       }),
       nullptr},
      {"a loss shown two frames longer",
       scripted([](ForgedRun& r) {
         r.play(60);
         r.event(Kind::Quit);
         r.play(70);
       }),
       AFTER_END},
      {"a loss kept on show under the pause dialog",
       scripted([](ForgedRun& r) {
         r.play(60);
         r.event(Kind::Pause);
         r.event(Kind::Quit);
         r.play(1151);  // more frames than 1.15 s holds at the frame loop's fastest
       }),
       AFTER_END},
      {"seed: steps while a level-up waits", [] { return corpusFile("forged-paused-steps.orvr"); }, PAUSED_STEP},
      {"seed: a resume that ends a level-up", [] { return corpusFile("forged-resume-level-up.orvr"); },
       "a resume with no pause to end"},
      {"seed: unstepped frames", [] { return corpusFile("forged-unstepped.orvr"); },
       "a frame leaves the run unstepped while it is not paused"},
      {"seed: ten seconds after the end", [] { return corpusFile("forged-after-end.orvr"); }, AFTER_END},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes bytes = row.make();
    Replay replay;
    std::string error;
    ASSERT_TRUE(decodeReplay(bytes, replay, error)) << error;
    ReplayPlayer player(replay);
    player.playToEnd();
    if (row.fault == nullptr) {
      EXPECT_EQ(player.fault(), nullptr) << player.fault();
      EXPECT_EQ(player.framesPlayed(), replay.frameCount);
      EXPECT_EQ(digest(player.run()), replay.digest);
    } else {
      ASSERT_NE(player.fault(), nullptr);
      EXPECT_STREQ(player.fault(), row.fault);
    }
  }
}

}  // namespace
}  // namespace orvalith::testing
