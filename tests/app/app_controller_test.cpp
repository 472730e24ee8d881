// The app controller wired to the platform's test doubles: start-up, runs
// ordinary and daily, pausing, the end of a run with its banking, and the
// menu. Frames are driven by hand, like the page's display refresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/test/fake_document.h"
#include "platform/test/memory_storage.h"
#include "platform/test/recording_audio.h"
#include "platform/test/recording_files.h"
#include "platform/test/recording_graphics.h"
#include "platform/test/scripted_gamepads.h"
#include "app/app_controller.h"
#include "tests/app/app_fixture.h"
#include "tests/app/test_platform.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

TEST(AppController, StartsOnTheMenuWithTheSavedRecord) {
  App a(R"({"gold":777,"hero":"lyra","settings":{"music":false}})");
  EXPECT_EQ(a.app->currentRun(), nullptr);
  EXPECT_EQ(a.uiClass(), "menu-bg");
  EXPECT_TRUE(a.hudHidden());
  EXPECT_NE(a.doc.page("ui").html.find("777"), std::string::npos);
  EXPECT_TRUE(a.synth.sound);
  EXPECT_FALSE(a.synth.music);
  // Every sprite, icon and the tile are painted before the first frame.
  EXPECT_GT(a.graphics.images.size(), 41u);
  // Nothing is stored at start-up.
  EXPECT_EQ(a.storage.writeAttempts, 0);
}

TEST(AppController, PlayStartsAnOrdinaryRunWithTheSavedHeroAndTheHint) {
  App a(R"({"hero":"lyra"})");
  a.click("play");
  orvalith::Run* run = a.app->currentRun();
  ASSERT_NE(run, nullptr);
  EXPECT_STREQ(run->cfg.hero->id, "lyra");
  EXPECT_FALSE(run->cfg.daily);
  EXPECT_EQ(run->cfg.settings, &a.app->save().settings);  // the record's own object
  EXPECT_EQ(run->cfg.seed, 1073741824u);                   // floor(0.5 * 2^31)
  EXPECT_FALSE(a.hudHidden());
  EXPECT_EQ(a.uiClass(), "hidden");
  EXPECT_GE(a.synth.unlocks, 1);
  EXPECT_EQ(a.synth.starts, 1);
  a.run(380);
  EXPECT_TRUE(a.toastTexts().empty());
  a.run(40);
  ASSERT_EQ(a.toastTexts().size(), 1u);
  EXPECT_NE(a.toastTexts()[0].find("Move with WASD or the arrow keys."), std::string::npos);
}

TEST(AppController, TheHintStopsAfterThreeRecordedRuns) {
  App a(R"({"runs":3})");
  a.click("play");
  a.run(500);
  EXPECT_TRUE(a.toastTexts().empty());
}

TEST(AppController, DailyRunUsesTheDayHeroAndSeedEvenWhenLockedAndNoForgeUpgrades) {
  App a(R"({"forge":{"revive":1,"power":3}})");
  a.click("daily");
  orvalith::Run* run = a.app->currentRun();
  ASSERT_NE(run, nullptr);
  EXPECT_STREQ(run->cfg.hero->id, "brann");
  EXPECT_EQ(run->cfg.seed, dailySeed("2026-01-01"));
  EXPECT_TRUE(run->cfg.daily);
  EXPECT_EQ(run->cfg.forge, ForgeLevels{}) << "the same hero for everyone";
  EXPECT_EQ(run->revives, 0);
  a.run(2300);
  const auto toasts = a.toastTexts();
  ASSERT_FALSE(toasts.empty());
  EXPECT_NE(toasts.back().find("Daily run: today's hero is Brann"), std::string::npos) << toasts.back();
}

TEST(AppController, KeysMoveTheHeroFrameByFrame) {
  App a;
  a.click("play");
  EXPECT_TRUE(a.app->keyDown("ArrowRight", "ArrowRight", false));  // arrows must not scroll the page
  a.run(500);
  EXPECT_GT(a.app->currentRun()->px, 50);
  a.app->keyUp("ArrowRight", "ArrowRight");
  const double stopped = a.app->currentRun()->px;
  a.run(100);
  EXPECT_EQ(a.app->currentRun()->px, stopped);
}

TEST(AppController, PauseRequestsOnlyPauseARunningRun) {
  App a;
  a.app->keyDown("Escape", "Escape", false);  // no run: nothing happens
  EXPECT_EQ(a.uiClass(), "menu-bg");

  a.click("play");
  a.run(100);
  a.app->keyDown("p", "KeyP", false);
  orvalith::Run* run = a.app->currentRun();
  EXPECT_TRUE(run->paused);
  EXPECT_EQ(a.uiClass(), "modal");
  const double t = run->t;
  a.run(500);
  EXPECT_EQ(run->t, t);  // a paused run is not stepped

  a.click("resume");
  EXPECT_FALSE(run->paused);
  a.app->visibilityHidden();
  EXPECT_TRUE(run->paused);
  a.click("resume");
  a.app->pauseButton();
  EXPECT_TRUE(run->paused);
}

TEST(AppController, APendingLevelUpIsNeverCoveredByThePauseDialog) {
  App a;
  a.click("play");
  orvalith::Run* run = a.app->currentRun();
  run->pendingLevels = 1;
  run->paused = true;
  a.app->screens().dialogs().showLevelUp(run->rollOptions(), *run);
  a.app->visibilityHidden();
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_EQ(a.uiClass(), "modal pop");
  a.app->keyDown("2", "Digit2", false);  // picks the second offer, the last pending level
  EXPECT_FALSE(run->paused);
  EXPECT_EQ(run->pendingLevels, 0);
}

TEST(AppController, DataUrlsAreEncodedOneAtATimeAfterStartUpSoALevelUpEncodesNone) {
  App a;
  a.run(100);  // the first frames: only what the menu shows is encoded by then
  EXPECT_LT(a.graphics.dataUrls, ICON_COUNT + HERO_COUNT);
  a.run(3000);
  EXPECT_EQ(a.graphics.dataUrls, ICON_COUNT + HERO_COUNT);  // each once
  EXPECT_TRUE(a.timers.queue.empty());

  a.click("play");
  orvalith::Run* run = a.app->currentRun();
  run->pendingLevels = 1;
  run->paused = true;
  const int beforeLevelUp = a.graphics.dataUrls;
  a.app->screens().dialogs().showLevelUp(run->rollOptions(), *run);
  EXPECT_NE(a.doc.page("ui").html.find("data:image/png"), std::string::npos);
  EXPECT_EQ(a.graphics.dataUrls, beforeLevelUp);
}

// The screen on show has the keys first; the run has them while none shows.
TEST(AppController, KeysDriveTheScreenOnShowAndTheRunOtherwise) {
  App a;
  const Focus& focus = a.app->screens().focus();
  a.app->keyDown("Enter", "Enter", false);  // Play, focused on the main menu
  orvalith::Run* run = a.app->currentRun();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(a.app->keyDown("ArrowRight", "ArrowRight", false));
  a.run(100);
  EXPECT_GT(run->px, 0) << "arrows move the hero while no screen shows";

  // A level-up in mid-stride: the held arrow's repeats leave the focus alone.
  run->pendingLevels = 1;
  run->paused = true;
  a.app->screens().dialogs().showLevelUp(run->rollOptions(), *run);
  a.app->keyDown("ArrowRight", "ArrowRight", true);
  EXPECT_EQ(focus.index(), 0);
  a.app->keyUp("ArrowRight", "ArrowRight");
  a.app->keyDown("ArrowDown", "ArrowDown", false);
  EXPECT_EQ(focus.index(), 1);
  a.app->keyDown("Shift", "ShiftLeft", false);
  a.app->keyDown("Tab", "Tab", false);
  a.app->keyUp("Shift", "ShiftLeft");
  EXPECT_EQ(focus.index(), 0);
  a.app->keyDown("Tab", "Tab", false);
  EXPECT_EQ(focus.index(), 1);
  a.app->keyDown(" ", "Space", false);
  EXPECT_FALSE(run->paused);
  EXPECT_EQ(a.uiClass(), "hidden");

  // Escape pauses the run; in the pause dialog it resumes.
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_TRUE(run->paused);
  a.app->keyDown("Escape", "Escape", true);
  EXPECT_TRUE(run->paused) << "a held Escape does not resume";
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_FALSE(run->paused);
  EXPECT_EQ(a.uiClass(), "hidden");
}

TEST(AppController, GivingUpBanksTheRunAfterTheDelayAndStoresIt) {
  App a(R"({"gold":10,"extra":"kept"})");
  a.click("play");
  a.run(61000);  // a minute of play at most; the idle hero may die first
  orvalith::Run* run = a.app->currentRun();
  if (!run->over) {
    a.app->keyDown("Escape", "Escape", false);
    a.click("quit");
  }
  ASSERT_TRUE(run->over);
  EXPECT_FALSE(run->won);
  a.run(850);
  EXPECT_EQ(a.app->save().runs, 0);
  a.run(100);
  const SaveRecord& save = a.app->save();
  EXPECT_EQ(save.runs, 1);
  EXPECT_EQ(save.wins, 0);
  const double bonus = std::floor(run->kills / 20.0) + std::floor(run->t / 60) * 10;
  EXPECT_EQ(save.gold, 10 + run->gold + bonus);
  EXPECT_EQ(a.synth.stops, 1);
  EXPECT_TRUE(a.uiClass().find("modal") == 0);
  EXPECT_NE(a.doc.page("ui").html.find("Defeated"), std::string::npos);
  ASSERT_TRUE(a.storage.items.count(SAVE_KEY));
  const SaveRecord stored = saveFromJson(a.storage.items[SAVE_KEY]);
  EXPECT_EQ(stored.runs, 1);
  EXPECT_EQ(stored.gold, save.gold);
  EXPECT_NE(a.storage.items[SAVE_KEY].find("\"extra\":\"kept\""), std::string::npos);
}

TEST(AppController, MenuDropsTheRunAndPlayAgainReplacesIt) {
  App a;
  a.click("play");
  a.app->keyDown("Escape", "Escape", false);
  a.click("quit");
  a.run(1000);
  a.click("play");  // "Play again"
  orvalith::Run* second = a.app->currentRun();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->over);
  a.click("menu");
  EXPECT_EQ(a.app->currentRun(), nullptr);
  EXPECT_EQ(a.uiClass(), "menu-bg");
  EXPECT_TRUE(a.hudHidden());
}

TEST(AppController, MusicFollowsTheSettingWhileARunIsOn) {
  App a;
  a.click("play");
  a.app->keyDown("Escape", "Escape", false);
  a.click("pause-settings");
  const int starts = a.synth.starts;
  a.click("toggle", "music");
  EXPECT_FALSE(a.synth.music);
  EXPECT_GE(a.synth.stops, 1);
  a.click("toggle", "music");
  EXPECT_TRUE(a.synth.music);
  EXPECT_EQ(a.synth.starts, starts + 1);
  EXPECT_EQ(a.storage.writeAttempts, 2);
}

TEST(AppController, F11TogglesWhatTheWindowShowsAndTheSettingFollowsThePage) {
  App a;
  const auto stored = [&] { return saveFromJson(a.storage.items[SAVE_KEY]).fullscreen; };
  EXPECT_TRUE(a.app->keyDown("F11", "F11", false)) << "the browser's own F11 is suppressed";
  EXPECT_TRUE(a.app->keyDown("F11", "F11", true));
  EXPECT_EQ(a.env.fullscreenRequests, std::vector<bool>{true}) << "a held F11 toggles once";
  EXPECT_TRUE(stored());
  a.env.isFullscreen = true;
  a.app->fullscreenChanged(true);

  // The player leaves by the browser's own means with the settings open:
  // the switch turns off in place and the setting is stored.
  a.click("settings");
  EXPECT_TRUE(parseMarkup(a.doc.page("ui").html).one("[data-act=fullscreen]").hasClass("on"));
  a.env.isFullscreen = false;
  a.app->fullscreenChanged(false);
  EXPECT_FALSE(a.app->save().fullscreen);
  EXPECT_FALSE(stored());
  EXPECT_FALSE(parseMarkup(a.doc.page("ui").html).one("[data-act=fullscreen]").hasClass("on"));

  // F11 while fullscreen leaves; other keys are not taken.
  a.env.isFullscreen = true;
  a.app->fullscreenChanged(true);
  EXPECT_TRUE(a.app->keyDown("F11", "F11", false));
  EXPECT_EQ(a.env.fullscreenRequests, (std::vector<bool>{true, false}));
  EXPECT_FALSE(a.app->save().fullscreen);
  EXPECT_FALSE(a.app->keyDown("F10", "F10", false));

  // Without the Fullscreen API, F11 is the browser's.
  a.env.fullscreenApi = false;
  EXPECT_FALSE(a.app->keyDown("F11", "F11", false));
  EXPECT_EQ(a.env.fullscreenRequests.size(), 2u);
}

TEST(AppController, ARememberedFullscreenIsEnteredAtThePlayersFirstPress) {
  const std::string on = saveToJson([] {
    SaveRecord r;
    r.fullscreen = true;
    return r;
  }());
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey);
    App a(on.c_str());
    a.run(500);
    EXPECT_TRUE(a.env.fullscreenRequests.empty()) << "no request outside a press, which the browser would refuse";
    if (byKey) {
      EXPECT_FALSE(a.app->keyDown("a", "KeyA", false));
    } else {
      a.app->pointerPress();
    }
    EXPECT_EQ(a.env.fullscreenRequests, std::vector<bool>{true});
    // Refused (no change came): the next key press asks again; once the
    // page is fullscreen, presses ask nothing more.
    a.app->keyDown("w", "KeyW", false);
    EXPECT_EQ(a.env.fullscreenRequests.size(), 2u);
    a.env.isFullscreen = true;
    a.app->fullscreenChanged(true);
    a.app->keyDown("w", "KeyW", false);
    a.app->pointerPress();
    EXPECT_EQ(a.env.fullscreenRequests.size(), 2u);
    EXPECT_TRUE(a.app->save().fullscreen);
  }

  App off;
  off.app->pointerPress();
  off.app->keyDown("a", "KeyA", false);
  EXPECT_TRUE(off.env.fullscreenRequests.empty());
}

TEST(AppController, ActionsThatNeedARunDoNothingWithoutOne) {
  App a;
  a.app->choose(0);
  a.app->resume();
  a.app->quit();
  a.app->endRun(true);
  EXPECT_EQ(a.app->currentRun(), nullptr);
  EXPECT_EQ(a.app->save().runs, 0);
  EXPECT_EQ(a.storage.writeAttempts, 0);
}

}  // namespace
}  // namespace orvalith::testing
