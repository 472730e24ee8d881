// A replay recorded without the game around it: a run stepped the way the
// frame loop steps it (jittered dt, a stick's movement, the view advanced
// every frame, a daily run's being the daily view, paused frames while a
// level-up waits and during a pause), level-ups answered between frames, and
// given up at the end, unless the horde ended it sooner (then the recording
// ends there, as the game's would). A daily run takes no Forge levels, others
// some.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_recorder.h"
#include "sim/daily.h"
#include "sim/digest.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith::testing {

struct RecordedRun {
  std::vector<std::uint8_t> bytes;
  std::uint64_t digest = 0;
  int kills = 0, level = 0, levelUps = 0;
};

// seconds of play at about 60 frames a second, or less when the hero falls.
inline RecordedRun recordHeadlessRun(double seconds, std::uint32_t seed = 7, const char* dailyKey = "") {
  struct Offers final : RunEvents {
    OfferList latest;
    int count = 0;
    void levelUp(const OfferList& o) override {
      latest = o;
      ++count;
    }
  } events;
  Settings settings;
  RunConfig cfg;
  cfg.seed = seed;
  cfg.settings = &settings;
  if (*dailyKey != 0) {
    cfg.daily = true;
    cfg.seed = dailySeed(dailyKey);
    cfg.hero = &dailyHero(dailyKey);
  }
  if (!cfg.daily) cfg.forge[0] = 2;  // a daily run takes no Forge levels
  Run run(cfg, events);
  ReplayRecorder recorder;
  recorder.begin(cfg, dailyKey);

  std::uint32_t noise = seed;
  double t = 0;
  for (int frame = 0; t < seconds; ++frame) {
    noise = noise * 1664525u + 1013904223u;
    const double dt = std::min(1.0 / 30, (1000.0 / 60 + ((noise >> 9) % 600) / 1000.0 - 0.3) / 1000);
    // A resize at frame 1200; a daily run sees the daily view of its shape.
    const ViewArgs view = viewArgsFor(run, frame > 1200 ? 900.5 : 1280, 720, 1.64);
    ReplayFrame f{!run.paused, dt, 0, 0, view.screenW, view.screenH, view.zoom};
    if (f.stepped) {
      const double a = frame * 0.013;
      f.mx = std::cos(a) * (frame % 500 < 250 ? 1 : 0.4);
      f.my = std::sin(a) * (frame % 500 < 250 ? 1 : 0.4);
      run.update(f.dt, f.mx, f.my);
      t += dt;
    }
    advanceView(run, f.screenW, f.screenH, f.zoom);
    recorder.frame(f);
    if (run.over) break;
    if (run.paused && run.pendingLevels > 0) {
      const int index = run.pendingLevels % events.latest.count;
      recorder.event(ReplayEvent{ReplayEventKind::Choose, index});
      const UpgradeOffer offer = events.latest.items[static_cast<std::size_t>(index)];
      run.choose(offer);
    }
    if (frame == 900) {
      recorder.event(ReplayEvent{ReplayEventKind::Pause});
      run.paused = true;
    }
    if (frame == 960) {
      recorder.event(ReplayEvent{ReplayEventKind::Resume});
      run.paused = false;
    }
  }
  if (!run.over) {
    recorder.event(ReplayEvent{ReplayEventKind::Quit});
    run.finish(false);
  }
  RecordedRun out;
  out.digest = digest(run);
  const std::span<const std::uint8_t> bytes = recorder.finish(out.digest);
  out.bytes.assign(bytes.begin(), bytes.end());
  out.kills = run.kills;
  out.level = run.level;
  out.levelUps = events.count;
  return out;
}

}  // namespace orvalith::testing
