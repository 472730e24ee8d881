// The settings players reach for first, through the app controller: the
// volumes, the pause when the window loses the player, the keys by their
// position and their rebinding, and a run given up said as such.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/app_fixture.h"

namespace orvalith::testing {
namespace {

std::string storedSave(const App& a) { return a.storage.items.at(SAVE_KEY); }
bool stores(const App& a, const std::string& member) { return storedSave(a).find(member) != std::string::npos; }

TEST(Settings, VolumesReachTheSoundAtOnceAndAreKept) {
  App a;
  EXPECT_EQ(a.synth.musicVolume, 100);
  EXPECT_EQ(a.synth.effectsVolume, 100);
  a.click("settings");
  a.click("volume", "music:40");  // a mark pressed or dragged over
  EXPECT_EQ(a.synth.musicVolume, 40);
  EXPECT_TRUE(stores(a, R"("musicVolume":40)"));
  // From the keyboard: Tab past Back and the first switch to the effects'
  // slider, whose left and right arrows step it.
  for (const char* key : {"Tab", "Tab", "Tab", "ArrowLeft", "ArrowLeft"}) a.app->keyDown(key, key, false);
  EXPECT_EQ(a.synth.effectsVolume, 80);
  EXPECT_EQ(a.app->screens().focus().focused()->arg, "effects") << "the arrows stepped, they did not move";
  EXPECT_TRUE(stores(a, R"("effectsVolume":80)"));
  // The switches stay mutes: the volume is kept under them.
  a.click("toggle", "music");
  EXPECT_FALSE(a.synth.music);
  EXPECT_EQ(a.synth.musicVolume, 40);

  App reloaded(storedSave(a).c_str());
  EXPECT_EQ(reloaded.synth.musicVolume, 40);
  EXPECT_EQ(reloaded.synth.effectsVolume, 80);
}

TEST(Settings, ARunPausesWhenTheWindowLosesTheFocusUnlessTurnedOff) {
  App a;
  a.click("play");
  a.app->keyDown("d", "KeyD", false);
  a.run(200);
  a.app->blur();  // a notification took the focus
  orvalith::Run* run = a.app->currentRun();
  EXPECT_TRUE(run->paused);
  EXPECT_EQ(a.uiClass(), "modal");
  EXPECT_EQ(a.app->movement().x, 0) << "nothing stays held";

  a.click("pause-settings");
  a.click("toggle", "focus-pause");
  EXPECT_TRUE(stores(a, R"("focusPause":false)"));
  a.click("back-pause");
  a.click("resume");
  a.app->blur();
  EXPECT_FALSE(run->paused);
  a.app->visibilityHidden();  // a hidden page pauses whatever the setting
  EXPECT_TRUE(run->paused);

  a.click("menu");
  a.app->blur();  // no run: nothing to pause, nothing shown over the menu
  EXPECT_EQ(a.uiClass(), "menu-bg");
}

// An AZERTY keyboard: its "z", "q", "s", "d" sit where QWERTY has W, A, S,
// D, and the browser reports those positions.
TEST(Settings, KeysMoveByPositionAndARebindingSurvivesAReload) {
  App a;
  a.env.azerty = true;
  a.click("play");
  const double y = a.app->currentRun()->py;
  a.app->keyDown("z", "KeyW", false);
  a.run(300);
  EXPECT_LT(a.app->currentRun()->py, y - 20);
  a.app->keyUp("z", "KeyW");
  a.click("menu");

  a.click("settings");
  const auto keyShown = [&](const char* action) {
    return a.ui().one(std::string("[data-arg=") + action + "] kbd").textContent();
  };
  EXPECT_EQ(keyShown("up"), "Z") << "named as the player's layout prints it";
  EXPECT_EQ(keyShown("left"), "Q");
  a.click("rebind", "up");
  EXPECT_EQ(keyShown("up"), "Press a key");
  EXPECT_TRUE(a.app->keyDown("q", "KeyA", false));  // taken by Move left
  EXPECT_EQ(a.ui().one(".key-note").textContent(), "Q is taken by Move left.");
  a.app->keyDown("Tab", "Tab", false);  // kept by the interface
  EXPECT_EQ(a.ui().one(".key-note").textContent(), "Tab can't be used here. Press a letter, a digit or the space bar.");
  EXPECT_TRUE(a.app->keyDown("i", "KeyI", false));
  EXPECT_EQ(keyShown("up"), "I");
  EXPECT_TRUE(a.ui().all(".key-note").empty());
  EXPECT_TRUE(stores(a, R"("up":"KeyI")"));

  // Escape stops waiting and leaves the binding as it was.
  a.click("rebind", "pause");
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_EQ(keyShown("pause"), "P");
  EXPECT_EQ(a.ui().one("h2").textContent(), "Settings");

  App b(storedSave(a).c_str());
  b.click("play");
  orvalith::Run* run = b.app->currentRun();
  const double y0 = run->py;
  b.app->keyDown("w", "KeyW", false);  // no longer bound
  b.run(300);
  EXPECT_EQ(run->py, y0);
  b.app->keyUp("w", "KeyW");
  b.app->keyDown("i", "KeyI", false);
  b.run(300);
  EXPECT_LT(run->py, y0 - 20);

  b.click("menu");
  b.click("settings");
  b.click("keys-reset");
  EXPECT_TRUE(stores(b, R"("up":"KeyW")"));
}

TEST(Settings, ARunGivenUpSaysSoOnItsResults) {
  App a;
  a.click("play");
  a.run(200);
  a.app->keyDown("Escape", "Escape", false);
  a.click("quit");
  a.run(2000);
  EXPECT_EQ(a.ui().one("h2").textContent(), "Run given up");
  a.click("play");
  a.app->currentRun()->finish(false);  // as the horde ends it
  a.run(2000);
  EXPECT_EQ(a.ui().one("h2").textContent(), "Defeated");
}

}  // namespace
}  // namespace orvalith::testing
