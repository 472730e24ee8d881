// A run recorded frame by frame as a test script plays it: each frame and
// event is applied to a live run as the replay player applies it and
// recorded as given, whether or not the game could have recorded it. So a
// script can play a genuine run, or a forged one that is refused only where
// it departs from what the game does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "replay/replay_recorder.h"
#include "sim/daily.h"
#include "sim/digest.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith::testing {

// The config of the daily run of key, with no Forge levels.
inline RunConfig dailyRunConfig(const char* key) {
  RunConfig cfg;
  cfg.daily = true;
  cfg.seed = dailySeed(key);
  cfg.hero = &dailyHero(key);
  return cfg;
}

class ForgedRun {
 public:
  // key: the daily key of a daily cfg, "" otherwise.
  ForgedRun(RunConfig cfg, const char* key) : cfg_(withSettings(cfg, settings_)), run_(cfg_, ignoredEvents()) {
    recorder_.begin(cfg_, key);
  }

  Run& run() { return run_; }

  // One frame on a 1280 x 720 window at the zoom of an ordinary run: stepped
  // by 1/60 s with the movement when stepped.
  void frame(bool stepped, double mx = 0, double my = 0) {
    const ViewArgs v = viewArgsFor(run_, 1280, 720, 1.6363636363636365);
    frameWithView(ReplayFrame{stepped, 1.0 / 60, mx, my, v.screenW, v.screenH, v.zoom});
  }
  void frameWithView(const ReplayFrame& f) {
    if (f.stepped) run_.update(f.dt, f.mx, f.my);
    advanceView(run_, f.screenW, f.screenH, f.zoom);
    recorder_.frame(f);
  }
  // Frames as the game plays them: stepped unless paused, moving right.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) frame(!run_.paused, 1, 0);
  }
  // Plays until a level-up is pending.
  void playToLevelUp() {
    while (!(run_.paused && run_.pendingLevels > 0)) frame(true, 1, 0);
  }
  // Plays, answering each level-up with its first offer.
  void playChoosing(int frames) {
    for (int i = 0; i < frames; ++i) {
      frame(!run_.paused, 1, 0);
      while (run_.paused && run_.pendingLevels > 0 && run_.offers.count > 0) event(ReplayEventKind::Choose);
    }
  }

  void event(ReplayEventKind kind, int index = 0) {
    recorder_.event(ReplayEvent{kind, index});
    switch (kind) {
      case ReplayEventKind::Choose:
        if (index < run_.offers.count) {
          const UpgradeOffer offer = run_.offers.items[static_cast<std::size_t>(index)];
          run_.choose(offer);
        }
        break;
      case ReplayEventKind::Pause:
        run_.paused = true;
        break;
      case ReplayEventKind::Resume:
        run_.paused = false;
        break;
      case ReplayEventKind::Quit:
        run_.finish(false);
        break;
      case ReplayEventKind::Settings:
        break;
    }
  }

  // The file, with the run's digest now.
  std::vector<std::uint8_t> finish() {
    const std::span<const std::uint8_t> bytes = recorder_.finish(digest(run_));
    return {bytes.begin(), bytes.end()};
  }

 private:
  static RunConfig withSettings(RunConfig cfg, const Settings& settings) {
    cfg.settings = &settings;
    return cfg;
  }

  Settings settings_;
  RunConfig cfg_;
  Run run_;
  ReplayRecorder recorder_;
};

// The replay's bytes with another format version.
inline std::vector<std::uint8_t> withVersion(std::vector<std::uint8_t> bytes, std::uint16_t version) {
  bytes[4] = static_cast<std::uint8_t>(version);
  bytes[5] = static_cast<std::uint8_t>(version >> 8);
  return bytes;
}

}  // namespace orvalith::testing
