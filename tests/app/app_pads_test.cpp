// The gamepads in the whole front end: read once per frame, steering the hero
// with or instead of the keys, Start pausing and resuming, and a pad that
// leaves mid-run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_controller.h"
#include "platform/test/fake_document.h"
#include "platform/test/memory_storage.h"
#include "platform/test/recording_audio.h"
#include "platform/test/recording_files.h"
#include "platform/test/recording_graphics.h"
#include "platform/test/scripted_gamepads.h"
#include "tests/app/test_platform.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

struct PadApp : TestPlatform {
  std::unique_ptr<AppController> app =
      std::make_unique<AppController>(platform, std::make_unique<RecordingSynth>(), std::make_unique<FixedClock>());
  double now = 0;

  PadApp() {
    app->resize(1280, 800, 1);
    app->start();
    pads.connect(0);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1000.0 / 60;
      timers.advance(1000.0 / 60);
      app->frame(now);
    }
  }
  // A button pressed for one frame and released in the next.
  void tap(int button) {
    pads.button(0, button, true);
    frames(1);
    pads.button(0, button, false);
    frames(1);
  }
  Run& run() { return *app->currentRun(); }
  std::string focused() const {
    const ScreenAction* action = app->screens().focus().focused();
    return action ? action->act : "";
  }
  std::string uiClass() const { return doc.page("ui").className; }
};

TEST(AppPads, ReadOncePerFrameOnTheMenusAndInRuns) {
  PadApp a;
  const int before = a.pads.polls;
  a.frames(3);
  a.app->uiClick("play", "", false);
  a.frames(2);
  a.tap(PadReading::START);  // paused frames read the pads too
  EXPECT_EQ(a.pads.polls, before + 7);
}

TEST(AppPads, APadGivingADirectionSteersOtherwiseKeysAndTheTouchStickDo) {
  PadApp a;
  a.app->uiClick("play", "", false);
  a.app->keyDown("d", "KeyD", false);
  a.pads.stick(0, 0.15, 0.1);  // resting in the dead zone: the keys steer
  a.frames(1);
  EXPECT_EQ(a.app->movement().x, 1);
  a.pads.stick(0, 0, -0.6);  // out of it: the pad steers, at half strength
  a.frames(1);
  EXPECT_EQ(a.app->movement().x, 0);
  EXPECT_DOUBLE_EQ(a.app->movement().y, -0.5);
  const double y = a.run().py;
  a.frames(30);
  EXPECT_LT(a.run().py, y - 10);
  a.pads.stick(0, 0, 0);
  a.app->keyUp("d", "KeyD");
  a.app->pointerDown(1, 100, 100);
  a.app->pointerMove(1, 100, 156);
  a.frames(1);
  EXPECT_EQ(a.app->movement().y, 1);  // the touch stick
  a.pads.button(0, PadReading::DPAD_LEFT, true);
  a.frames(1);
  EXPECT_EQ(a.app->movement().x, -1);
  EXPECT_EQ(a.app->movement().y, 0);
}

TEST(AppPads, DirectionsAndButtonsDriveTheScreensFocus) {
  PadApp a;
  EXPECT_EQ(a.focused(), "play");
  a.tap(PadReading::DPAD_DOWN);  // the first press shows the ring on Play
  a.tap(PadReading::DPAD_DOWN);
  a.tap(PadReading::DPAD_DOWN);
  a.pads.stick(0, 0.9, 0.2);  // the stick counts too
  a.frames(1);
  a.pads.stick(0, 0, 0);
  a.frames(1);
  EXPECT_EQ(a.focused(), "forge");
  a.tap(PadReading::SOUTH);
  EXPECT_NE(a.doc.page("ui").html.find("The Forge"), std::string::npos);
  a.tap(PadReading::EAST);  // back on the menu, on the button that opened the Forge
  EXPECT_EQ(a.focused(), "forge");
  EXPECT_NE(a.doc.page("ui").html.find("data-act=\"forge\""), std::string::npos);
  for (int i = 0; i < 3; ++i) a.tap(PadReading::DPAD_UP);
  EXPECT_EQ(a.focused(), "play");
  a.tap(PadReading::SOUTH);
  EXPECT_NE(a.app->currentRun(), nullptr);
  EXPECT_EQ(a.uiClass(), "hidden");
}

TEST(AppPads, AStickHeldIntoALevelUpLeavesTheFocusAloneAndTheSouthButtonChooses) {
  PadApp a;
  a.tap(PadReading::SOUTH);  // "Play"
  a.pads.stick(0, 0, 1);
  a.frames(10);
  a.run().pendingLevels = 1;
  a.run().paused = true;
  a.app->screens().dialogs().showLevelUp(a.run().rollOptions(), a.run());
  a.frames(60);  // a second of the held stick's repeats
  EXPECT_EQ(a.app->screens().focus().index(), 0);
  a.pads.stick(0, 0, 0);
  a.frames(1);
  a.tap(PadReading::DPAD_DOWN);
  EXPECT_EQ(a.app->screens().focus().index(), 1);
  a.tap(PadReading::SOUTH);
  EXPECT_EQ(a.run().pendingLevels, 0);
  EXPECT_FALSE(a.run().paused);
  EXPECT_EQ(a.uiClass(), "hidden");
}

TEST(AppPads, StartPausesAndResumesButNeverEndsALevelUpChoice) {
  PadApp a;
  a.tap(PadReading::START);  // no run: nothing
  EXPECT_EQ(a.uiClass(), "menu-bg");
  a.app->uiClick("play", "", false);
  a.frames(5);
  a.tap(PadReading::START);
  EXPECT_TRUE(a.run().paused);
  EXPECT_EQ(a.uiClass(), "modal");
  const double t = a.run().t;
  a.tap(PadReading::START);
  EXPECT_FALSE(a.run().paused);
  EXPECT_EQ(a.uiClass(), "hidden");
  a.frames(2);
  EXPECT_GT(a.run().t, t);

  a.run().pendingLevels = 1;
  a.run().paused = true;
  a.app->screens().dialogs().showLevelUp(a.run().rollOptions(), a.run());
  a.tap(PadReading::START);
  EXPECT_TRUE(a.run().paused);
  EXPECT_EQ(a.uiClass(), "modal pop");
}

// Unplugged in mid-stride, the pad the player steered with pauses the run
// and holds nothing; a pad nobody played with may come and go.
TEST(AppPads, ThePadPlayedWithLeavingPausesTheRunAndHoldsNothing) {
  PadApp a;
  a.app->uiClick("play", "", false);
  a.pads.connect(1);  // another pad, never touched
  a.pads.stick(0, 1, 0);
  a.frames(20);
  const double x = a.run().px;
  EXPECT_GT(x, 20);
  a.pads.disconnect(1);
  a.frames(2);
  EXPECT_FALSE(a.run().paused);
  a.pads.disconnect(0);
  a.frames(1);
  EXPECT_TRUE(a.run().paused);
  EXPECT_EQ(a.uiClass(), "modal");
  EXPECT_EQ(a.app->movement().x, 0);
  const double xPaused = a.run().px;
  a.frames(20);
  EXPECT_EQ(a.run().px, xPaused);
  a.pads.connect(0);  // back, at rest: the pause waits for the player
  a.frames(5);
  EXPECT_TRUE(a.run().paused);
  EXPECT_EQ(a.run().px, xPaused);
}

}  // namespace
}  // namespace orvalith::testing
