// Every run played through the app controller is recorded, and its replay,
// played headless, reaches the very state the run was banked in: the same
// digest, kills and level. The runs are played with what changes a run from
// outside: jittered frame times, keys, a dragged stick, level-ups chosen by
// key and by click, a resize, pauses (one while the screen shakes), a
// settings change and giving up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_controller.h"
#include "platform/test/fake_document.h"
#include "platform/test/memory_storage.h"
#include "platform/test/recording_audio.h"
#include "platform/test/recording_files.h"
#include "platform/test/recording_graphics.h"
#include "platform/test/scripted_gamepads.h"
#include "replay/replay_player.h"
#include "sim/digest.h"
#include "tests/app/test_platform.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

struct Game : TestPlatform {
  std::unique_ptr<AppController> app;
  double now = 0;
  std::uint32_t jitter = 12345;
  // The current run's digest, kills and level just before the latest frame
  // (and its timers), kept until the first replay exists: the state in which
  // that run was banked.
  std::uint64_t bankedDigest = 0;
  int bankedKills = 0, bankedLevel = 0;

  Game() {
    app = std::make_unique<AppController>(platform, std::make_unique<RecordingSynth>(), std::make_unique<FixedClock>());
    app->resize(1280, 800, 1);
    app->start();
  }
  Run& run() { return *app->currentRun(); }
  // One display frame about 1/60 s after the last, off by up to +-0.4 ms as
  // a real display's time stamps are, and now and then a late one.
  void frame() {
    jitter = jitter * 1664525u + 1013904223u;
    double step = 1000.0 / 60 + ((jitter >> 8) % 800) / 1000.0 - 0.4;
    if ((jitter >> 20) % 97 == 0) step += 40;
    if (app->currentRun() && app->lastReplay().empty()) {
      bankedDigest = digest(run());
      bankedKills = run().kills;
      bankedLevel = run().level;
    }
    now += step;
    timers.advance(step);
    app->frame(now);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Answers pending level-ups, alternating key and click.
  void answerLevelUps(int& answered) {
    while (app->currentRun() && run().pendingLevels > 0 && run().paused) {
      if (answered++ % 2 == 0) {
        app->keyDown("2", "Digit2", false);
      } else {
        app->uiClick("choose", "0", false);
      }
    }
  }
};

// Plays the varied run until its rewards are banked (giving up unless the
// hero fell first).
void playVariedRun(Game& g, const char* start) {
  g.app->uiClick(start, "", false);
  int answered = 0;
  bool pausedWhileShaking = false;
  for (int second = 0; second < 63; ++second) {
    switch (second % 7) {
      case 0:
        g.app->keyDown("d", "KeyD", false);
        break;
      case 1:
        g.app->keyDown("w", "KeyW", false);  // with d held: a diagonal
        break;
      case 2:
        g.app->keyUp("d", "KeyD");
        g.app->keyUp("w", "KeyW");
        g.app->pointerDown(1, 600.5, 400.25);
        break;
      case 5:
        g.app->pointerUp(1);
        break;
      default:
        break;
    }
    for (int f = 0; f < 60; ++f) {
      if (second % 7 >= 2 && second % 7 < 5) {
        // Drags the stick round in a circle wider than its rim, so the
        // centre is pulled along, with fractional pointer positions.
        const double a = (second * 60 + f) * 0.07;
        g.app->pointerMove(1, 600.5 + 120 * std::cos(a) / 3, 400.25 + 90 * std::sin(a) / 7);
      }
      g.frame();
      g.answerLevelUps(answered);
      if (!pausedWhileShaking && g.run().shake > 0 && !g.run().paused) {
        g.app->keyDown("Escape", "Escape", false);
        g.frames(5);  // the frozen shake keeps drawing from fx
        g.app->uiClick("resume", "", false);
        pausedWhileShaking = true;
      }
    }
    if (second == 15) g.app->resize(1000, 700, 2);
    if (second == 25) {
      g.app->keyDown("p", "KeyP", false);
      g.frames(20);
      g.app->uiClick("pause-settings", "", false);
      g.app->uiClick("toggle", "numbers", false);
      g.frames(3);
      g.app->uiClick("resume", "", false);
    }
  }
  EXPECT_GT(answered, 1) << "the run should have gained levels";
  EXPECT_TRUE(pausedWhileShaking) << "the hero should have been hit";
  EXPECT_FALSE(g.run().cfg.settings->numbers);

  g.app->keyDown("Escape", "Escape", false);
  g.app->uiClick("quit", "", false);
  while (g.app->lastReplay().empty()) g.frame();
}

TEST(ReplayRecording, ARecordedRunReplaysToTheDigestItWasBankedWith) {
  for (const char* start : {"play", "daily"}) {
    SCOPED_TRACE(start);
    Game g;
    playVariedRun(g, start);
    Replay replay;
    std::string error;
    ASSERT_TRUE(decodeReplay(g.app->lastReplay(), replay, error)) << error;
    EXPECT_EQ(replay.start.daily, std::string(start) == "daily");

    ReplayPlayer player(replay);
    player.playToEnd();
    EXPECT_EQ(player.fault(), nullptr) << player.fault();
    EXPECT_EQ(digest(player.run()), replay.digest);
    EXPECT_EQ(replay.digest, g.bankedDigest);
    EXPECT_EQ(player.run().kills, g.bankedKills);
    EXPECT_EQ(player.run().level, g.bankedLevel);
    EXPECT_TRUE(player.run().over);
    EXPECT_GT(player.run().level, 2);
  }
}

TEST(ReplayRecording, ARunLeftBeforeItsBankingKeepsTheLastReplay) {
  Game g;
  g.app->uiClick("play", "", false);
  g.frames(30);
  g.app->keyDown("Escape", "Escape", false);
  g.app->uiClick("quit", "", false);
  g.frames(80);
  const std::vector<std::uint8_t> first(g.app->lastReplay().begin(), g.app->lastReplay().end());
  ASSERT_FALSE(first.empty());

  g.app->uiClick("play", "", false);
  g.frames(30);
  g.app->keyDown("Escape", "Escape", false);
  g.app->uiClick("menu", "", false);  // leaves the run unbanked
  g.frames(80);
  EXPECT_EQ(std::vector<std::uint8_t>(g.app->lastReplay().begin(), g.app->lastReplay().end()), first);
}

}  // namespace
}  // namespace orvalith::testing
