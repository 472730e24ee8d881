// Replays in the game, on the platform's test doubles: a banked run keeps
// its replay beside the save and puts its fingerprint on the results;
// watching one (at 1x, 2x, 4x, paused) plays the recorded run to the same
// fingerprint without touching the save; files are exported, imported, or
// refused with a reason and nothing changed.
#include <gtest/gtest.h>

#include <map>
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
#include "sim/digest.h"
#include "tests/app/test_platform.h"
#include "tests/ui/ui_fixture.h"
#include "ui/markup.h"

namespace orvalith::testing {
namespace {

struct ReplayApp : TestPlatform {
  std::unique_ptr<AppController> app;
  double now = 0;

  ReplayApp() { boot(); }
  // A fresh page on the same storage (a reload).
  void boot() {
    app = std::make_unique<AppController>(platform, std::make_unique<RecordingSynth>(), std::make_unique<FixedClock>());
    app->resize(1280, 800, 1);
    app->start();
  }

  void run(double ms) {
    const double until = now + ms;
    while (now < until) {
      now += 1000.0 / 60;
      timers.advance(1000.0 / 60);
      app->frame(now);
    }
  }
  void click(const char* act, const char* arg = "") { app->uiClick(act, arg, false); }
  Node ui() const { return parseMarkup(doc.page("ui").html); }
  std::string uiClass() const { return doc.page("ui").className; }
  bool hudShown() const { return !doc.page("hud").hasClass("hidden"); }
  std::string fingerprintShown() const { return ui().one(".fingerprint b").textContent(); }

  // Plays a run with some input (walking right, then up; the first offer of
  // every level-up, half of them by key), pauses once, and gives up: the
  // results are on show when this returns.
  void playAndGiveUp(bool daily = false) {
    click(daily ? "daily" : "play");
    app->keyDown("d", "KeyD", false);
    for (int second = 0; second < 20 && !app->currentRun()->over; ++second) {
      if (second == 8) {
        app->keyUp("d", "KeyD");
        app->keyDown("w", "KeyW", false);
      }
      if (second == 12) {
        app->pauseRequest();
        run(300);
        click("resume");
      }
      run(1000);
      while (app->screens().dialogs().currentOptions().count > 0) {
        if (second % 2 == 0) {
          app->keyDown("1", "Digit1", false);
        } else {
          click("choose", "0");
        }
        run(50);
      }
    }
    app->keyUp("w", "KeyW");
    if (!app->currentRun()->over) {
      app->pauseRequest();
      click("quit");
    }
    run(1300);
  }

  // Plays the viewer to the end of its replay, at most limit frames.
  void watchToEnd(int limit = 20000) {
    for (int i = 0; i < limit && uiClass() != "modal"; ++i) run(1000.0 / 60);
  }
};

TEST(Replays, ABankedRunIsKeptBesideTheSaveAndWatchingItChangesNothing) {
  ReplayApp a;
  a.playAndGiveUp();
  const orvalith::Run& played = *a.app->currentRun();
  // The digest at banking: the run's view moves on behind the results.
  const std::string fingerprint = a.fingerprintShown();
  EXPECT_EQ(fingerprint.size(), 9u);
  EXPECT_EQ(a.ui().all(".results [data-act=watch]").size(), 1u);
  EXPECT_EQ(a.ui().all(".results [data-act=export-replay]").size(), 1u);
  ASSERT_TRUE(a.storage.items.count(LAST_REPLAY_KEY));
  EXPECT_EQ(ReplayStore(a.storage).last(), std::vector<std::uint8_t>(a.app->lastReplay().begin(),
                                                                      a.app->lastReplay().end()));
  const std::string save = a.storage.items[SAVE_KEY];
  const double gold = a.app->save().gold;
  const int writes = a.storage.writeAttempts;

  a.click("watch", "last");
  ASSERT_TRUE(a.app->watchingReplay());
  EXPECT_EQ(a.uiClass(), "replay");
  EXPECT_TRUE(a.hudShown());
  EXPECT_EQ(a.ui().one(".replay-speeds .on").textContent(), "1x");
  a.click("replay-speed", "4");
  a.watchToEnd();
  ASSERT_EQ(a.uiClass(), "modal");
  const Node end = a.ui();
  EXPECT_EQ(end.one(".replay-end h2").textContent(), "End of replay");
  EXPECT_EQ(end.one(".fingerprint b").textContent(), fingerprint);
  EXPECT_EQ(end.one(".replay-end p.small").textContent(), "It matches the run as it was played.");
  std::vector<std::string> cells;
  for (const Node* b : end.all(".res-grid b")) cells.push_back(b->textContent());
  EXPECT_EQ(cells, (std::vector<std::string>{formatTime(played.t), std::to_string(played.level),
                                             a.env.formatCount(played.kills), a.env.formatCount(played.gold)}));

  // Nothing was stored or banked while watching.
  EXPECT_EQ(a.storage.writeAttempts, writes);
  EXPECT_EQ(a.storage.items[SAVE_KEY], save);
  EXPECT_EQ(a.app->save().gold, gold);

  // Escape leaves for the results it was opened from.
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_FALSE(a.app->watchingReplay());
  EXPECT_FALSE(a.hudShown());
  EXPECT_EQ(a.ui().one(".results h2").textContent(), "Run given up");
  EXPECT_EQ(a.fingerprintShown(), fingerprint);
}

TEST(Replays, TheViewerPlaysOneTwoOrFourRecordedFramesPerFrameAndPauses) {
  ReplayApp a;
  a.playAndGiveUp();
  a.click("menu");
  ASSERT_FALSE(a.ui().one("[data-act=watch][data-arg=last]").has("disabled"));
  a.click("watch", "last");
  ASSERT_TRUE(a.app->watchingReplay());
  const orvalith::Run* run = a.app->watchedFrame()->run;  // the frame after this plays one more

  // Frames of the recording were 1/60 s apart while the run was stepping.
  struct Case {
    const char* how;
    double framesPerFrame;
  };
  for (const Case c : {Case{"1", 1}, Case{"2", 2}, Case{"4", 4}, Case{"pause", 0}, Case{"pause", 4}}) {
    if (std::string_view(c.how) == "pause") {
      a.app->keyDown(" ", "Space", false);
    } else {
      a.click("replay-speed", c.how);
    }
    const double t = run->t;
    a.run(1000);
    EXPECT_NEAR(run->t - t, c.framesPerFrame, 0.05) << c.how;
  }
  EXPECT_EQ(a.ui().one("[data-act=replay-pause]").textContent(), "Pause");
  a.app->keyDown("P", "KeyP", false);
  EXPECT_EQ(a.ui().one("[data-act=replay-pause]").textContent(), "Play");
  // A press on the world steers nothing; the pause button only pauses.
  EXPECT_FALSE(a.app->pointerDown(1, 100, 100));
  a.app->pauseButton();
  EXPECT_EQ(a.ui().one("[data-act=replay-pause]").textContent(), "Play");

  a.click("replay-leave");
  EXPECT_EQ(a.uiClass(), "menu-bg");
  EXPECT_EQ(a.app->watchedFrame(), nullptr);
}

TEST(Replays, ExportOffersTheReplayUnderANameOfItsDayAndHero) {
  ReplayApp a;
  a.playAndGiveUp();
  a.click("export-replay");
  ASSERT_EQ(a.files.downloads.size(), 1u);
  EXPECT_EQ(a.files.downloads[0].name, "orvalith-2026-01-01-kael.orvr");
  EXPECT_EQ(a.files.downloads[0].bytes,
            std::vector<std::uint8_t>(a.app->lastReplay().begin(), a.app->lastReplay().end()));

  // The daily run of 2026-01-01 is Brann's; its best is kept for the day.
  a.playAndGiveUp(true);
  a.click("watch", "last");
  a.click("export-replay");  // from the viewer's bar
  ASSERT_EQ(a.files.downloads.size(), 2u);
  EXPECT_EQ(a.files.downloads[1].name, "orvalith-2026-01-01-daily-brann.orvr");
  a.click("replay-leave");
  a.click("menu");
  EXPECT_EQ(a.ui().one(".watch-daily").textContent(), "Watch today's best run");
  EXPECT_TRUE(ReplayStore(a.storage).daily(TODAY).has_value());
}

TEST(Replays, AfterAReloadTheKeptReplaysAreOfferedFromStorage) {
  ReplayApp a;
  EXPECT_TRUE(a.ui().one("[data-act=watch][data-arg=last]").has("disabled"));
  EXPECT_TRUE(a.ui().all(".watch-daily").empty());
  a.playAndGiveUp(true);
  const std::string fingerprint = a.fingerprintShown();
  a.boot();
  EXPECT_FALSE(a.ui().one("[data-act=watch][data-arg=last]").has("disabled"));
  a.click("watch", "daily");
  ASSERT_TRUE(a.app->watchingReplay());
  a.click("replay-speed", "4");
  a.watchToEnd();
  EXPECT_EQ(a.fingerprintShown(), fingerprint);
}

TEST(Replays, AReplayStorageRefusesIsStillWatchableUntilTheNextRunAndTheSaveIsStored) {
  ReplayApp a;
  a.storage.refusedPrefix = "orvalith.replay.";  // full, for replays only
  a.playAndGiveUp();
  EXPECT_EQ(a.storage.items.count(LAST_REPLAY_KEY), 0u);
  EXPECT_EQ(saveFromJson(a.storage.items[SAVE_KEY]).runs, 1);
  a.click("watch", "last");
  EXPECT_TRUE(a.app->watchingReplay());
}

TEST(Replays, WhenReplaysLeaveTheSaveNoRoomTheyGiveItUp) {
  ReplayApp a;
  a.playAndGiveUp(true);  // a last run and a daily best are kept
  ASSERT_EQ(a.storage.items.count(LAST_REPLAY_KEY), 1u);
  // Without a run history, which would be given up first, the replays must
  // make the room. Storage is now full: the save may no longer grow in place.
  a.storage.items.erase(RUN_HISTORY_KEY);
  a.storage.capacity = a.storage.used();
  a.click("settings");
  a.click("toggle", "shake");
  EXPECT_FALSE(saveFromJson(a.storage.items[SAVE_KEY]).settings.shake) << "the save was stored";
  EXPECT_EQ(a.storage.items.count(LAST_REPLAY_KEY), 0u);
  for (const auto& [key, text] : a.storage.items) EXPECT_FALSE(key.starts_with("orvalith.replay.")) << key;
}

TEST(Replays, AnOpenedFileIsWatchedOrRefusedWithItsReasonAndNothingChanged) {
  ReplayApp a;
  a.playAndGiveUp();
  const std::vector<std::uint8_t> good(a.app->lastReplay().begin(), a.app->lastReplay().end());
  a.click("menu");
  const std::map<std::string, std::string, std::less<>> stored = a.storage.items;
  const std::string menu = a.doc.page("ui").html;

  std::vector<std::uint8_t> otherVersion = good;
  otherVersion[4] = 9;
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  const std::string garbage = "{\"v\":1,\"gold\":99999}";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       "This replay is damaged or incomplete, so it cannot be played."},
      {"its first five bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 5),
       "This replay is damaged or incomplete, so it cannot be played."},
      {"another version", otherVersion,
       "This replay was recorded by another version of orvalith, and this version cannot play it."},
      {"a byte after its end", longer, "This replay is damaged or incomplete, so it cannot be played."},
      {"garbage", std::vector<std::uint8_t>(garbage.begin(), garbage.end()), "This file is not an orvalith replay."},
  };
  for (const Case& c : cases) {
    a.app->fileOpened(c.bytes);
    EXPECT_FALSE(a.app->watchingReplay()) << c.name;
    ASSERT_EQ(a.uiClass(), "modal") << c.name;
    EXPECT_EQ(a.ui().one(".replay-refused h2").textContent(), "Can't watch that") << c.name;
    EXPECT_EQ(a.ui().one(".replay-refused p").textContent(), c.reason) << c.name;
    a.click("replay-leave");
    EXPECT_EQ(a.doc.page("ui").html, menu) << c.name;
  }
  a.app->fileUnreadable();
  EXPECT_EQ(a.ui().one(".replay-refused p").textContent(),
            "That file could not be read. A replay is a small .orvr file made with \"Export replay\".");
  a.click("replay-leave");
  EXPECT_EQ(a.storage.items, stored);

  // The refusal takes the keys as every dialog does: Tab and Enter press its
  // one button (never a button of the menu behind it), Escape leaves it.
  for (const std::vector<const char*>& keys :
       {std::vector<const char*>{"Tab", "Enter"}, std::vector<const char*>{"Escape"}}) {
    a.app->fileOpened(cases[4].bytes);
    for (const char* key : keys) EXPECT_TRUE(a.app->keyDown(key, codeForKey(key), false)) << key;
    EXPECT_EQ(a.doc.page("ui").html, menu) << keys.front();
  }
  EXPECT_EQ(a.storage.items, stored);

  // "Import replay" opens the picker; the file chosen is watched.
  a.click("import-replay");
  EXPECT_EQ(a.files.pickers, 1);
  a.app->fileOpened(good);
  EXPECT_TRUE(a.app->watchingReplay());
  // A broken file dropped meanwhile is refused by a toast; the replay plays on.
  a.app->fileOpened(cases[0].bytes);
  EXPECT_TRUE(a.app->watchingReplay());
  EXPECT_EQ(a.uiClass(), "replay");
  a.click("replay-leave");

  // During a run, files are turned away and the run goes on untouched.
  a.click("play");
  const orvalith::Run* run = a.app->currentRun();
  a.click("import-replay");
  EXPECT_EQ(a.files.pickers, 1);
  a.app->fileOpened(good);
  EXPECT_FALSE(a.app->watchingReplay());
  EXPECT_EQ(a.app->currentRun(), run);
  EXPECT_EQ(a.uiClass(), "hidden");
}

}  // namespace
}  // namespace orvalith::testing
