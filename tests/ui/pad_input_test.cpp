// The gamepads as the game reads them: the stick's dead zone and strength,
// the directional pad, several pads, buttons acting once per press, a held
// direction's repeat, and pads that come and go.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/test/scripted_gamepads.h"
#include "ui/pad_input.h"

namespace orvalith::testing {
namespace {

struct Pads {
  ScriptedGamepads gamepads;
  PadInput input;
  double now = 0;
  bool start = false;  // the last frame's Start

  Pads() { gamepads.connect(0); }
  // One frame, 1/60 s after the last: its navigation.
  std::vector<Nav> frame() { return frameAt(now + 1000.0 / 60); }
  std::vector<Nav> frameAt(double ms) {
    now = ms;
    const PadCommands& commands = input.update(gamepads.poll(), now);
    start = commands.start;
    return {commands.begin(), commands.end()};
  }
};

TEST(PadInput, StickStrengthRunsFromTheDeadZoneEdgeToFull) {
  struct Case {
    double x, y;    // the left stick
    double mx, my;  // the movement
  } cases[] = {
      {0.19, 0, 0, 0},            // inside the zone
      {0.12, -0.15, 0, 0},        // inside it radially, though each axis alone would be too
      {0.2, 0, 0, 0},             // its edge
      {0.6, 0, 0.5, 0},           // half way out of the zone is half strength
      {0, 1, 0, 1},               // full
      {-0.36, -0.48, -0.3, -0.4},  // length 0.6: strength 0.5 along the stick
      {0.8, 0.8, 0.7071, 0.7071},    // beyond the rim (corners of square sticks): capped at 1
      {NAN, 0.5, 0, 0},           // a broken reading moves nothing
      {INFINITY, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PadReading pad;
    pad.connected = 1;
    pad.axes[0] = c.x;
    pad.axes[1] = c.y;
    const Movement m = padMovement(pad);
    EXPECT_NEAR(m.x, c.mx, 1e-4) << c.x << ", " << c.y;
    EXPECT_NEAR(m.y, c.my, 1e-4) << c.x << ", " << c.y;
  }
}

TEST(PadInput, DirectionalPadGivesTheKeysDirectionsAndWinsOverTheStick) {
  struct Case {
    std::vector<int> buttons;
    double mx, my;
  } cases[] = {
      {{PadReading::DPAD_UP}, 0, -1},
      {{PadReading::DPAD_DOWN, PadReading::DPAD_RIGHT}, 0.7071, 0.7071},
      {{PadReading::DPAD_LEFT, PadReading::DPAD_RIGHT, PadReading::DPAD_UP}, 0, -1},
      // Opposites cancel entirely: the stick (pushed half left) steers.
      {{PadReading::DPAD_LEFT, PadReading::DPAD_RIGHT}, -0.375, 0},
  };
  for (const Case& c : cases) {
    PadReading pad;
    pad.connected = 1;
    pad.axes[0] = -0.5;
    for (int b : c.buttons) pad.buttons[b] = 1;
    const Movement m = padMovement(pad);
    EXPECT_NEAR(m.x, c.mx, 1e-4) << c.buttons.size();
    EXPECT_NEAR(m.y, c.my, 1e-4) << c.buttons.size();
  }
  PadReading absent;  // a slot that reads as absent moves nothing, whatever else it holds
  absent.axes[0] = 1;
  absent.buttons[PadReading::DPAD_UP] = 1;
  EXPECT_EQ(padMovement(absent).x, 0);
  EXPECT_EQ(padMovement(absent).y, 0);
}

TEST(PadInput, TheFirstPadGivingADirectionSteers) {
  Pads p;
  p.gamepads.connect(2);
  p.gamepads.stick(0, 0.1, 0);  // resting in its dead zone
  p.gamepads.stick(2, 0, 1);
  p.frame();
  EXPECT_TRUE(p.input.steering());
  EXPECT_EQ(p.input.move().y, 1);
  p.gamepads.stick(0, -1, 0);
  p.frame();
  EXPECT_EQ(p.input.move().x, -1);
  EXPECT_EQ(p.input.move().y, 0);
  p.gamepads.stick(0, 0, 0);
  p.gamepads.stick(2, 0, 0);
  p.frame();
  EXPECT_FALSE(p.input.steering());
}

TEST(PadInput, ButtonsActOncePerPressOnAnyPad) {
  Pads p;
  p.frame();
  p.gamepads.button(0, PadReading::SOUTH, true);
  EXPECT_EQ(p.frame(), std::vector{Nav::Activate});
  EXPECT_TRUE(p.frame().empty());  // still held
  p.gamepads.button(0, PadReading::SOUTH, false);
  p.gamepads.button(0, PadReading::EAST, true);
  p.gamepads.button(0, PadReading::START, true);
  EXPECT_EQ(p.frame(), std::vector{Nav::Back});
  EXPECT_TRUE(p.start);
  p.gamepads.button(0, PadReading::SOUTH, true);
  EXPECT_EQ(p.frame(), std::vector{Nav::Activate});
  EXPECT_FALSE(p.start);
  // Another pad's press counts too; buttons without a task give nothing.
  p.gamepads.connect(1);
  p.frame();
  p.gamepads.button(1, PadReading::START, true);
  p.gamepads.button(1, 3, true);
  EXPECT_TRUE(p.frame().empty());
  EXPECT_TRUE(p.start);
}

TEST(PadInput, AHeldDirectionRepeatsAfterADelay) {
  Pads p;
  p.gamepads.stick(0, -0.49, 0);  // not far enough for the menus
  EXPECT_TRUE(p.frameAt(0).empty());
  p.gamepads.stick(0, -0.9, 0.3);
  EXPECT_EQ(p.frameAt(100), std::vector{Nav::Left});
  EXPECT_TRUE(p.frameAt(499).empty());
  EXPECT_EQ(p.frameAt(500), std::vector{Nav::Left});
  EXPECT_TRUE(p.frameAt(649).empty());
  EXPECT_EQ(p.frameAt(650), std::vector{Nav::Left});
  // A new direction acts at once and starts its own delay.
  p.gamepads.stick(0, 0.2, 0.7);
  EXPECT_EQ(p.frameAt(660), std::vector{Nav::Down});
  EXPECT_TRUE(p.frameAt(1000).empty());
  // Letting go and pushing again acts at once, as does the directional pad.
  p.gamepads.stick(0, 0, 0);
  EXPECT_TRUE(p.frameAt(1010).empty());
  p.gamepads.button(0, PadReading::DPAD_UP, true);
  EXPECT_EQ(p.frameAt(1020), std::vector{Nav::Up});
  EXPECT_EQ(p.frameAt(1420), std::vector{Nav::Up});
}

TEST(PadInput, ADirectionKeptForTheRunGivesNoMoreCommandsUntilItChanges) {
  Pads p;
  p.gamepads.stick(0, 1, 0);
  EXPECT_EQ(p.frameAt(0), std::vector{Nav::Right});
  p.input.keepDirectionForRun();  // in mid-stride when a level-up opens
  EXPECT_TRUE(p.frameAt(2000).empty());
  EXPECT_EQ(p.input.move().x, 1);  // it still steers
  p.gamepads.stick(0, 0, 1);
  EXPECT_EQ(p.frameAt(2010), std::vector{Nav::Down});
  EXPECT_EQ(p.frameAt(2410), std::vector{Nav::Down});
}

TEST(PadInput, APadThatLeavesHoldsNothingAndOneThatAppearsPressesNothing) {
  Pads p;
  p.gamepads.stick(0, 1, 0);
  p.gamepads.button(0, PadReading::SOUTH, true);
  p.frame();
  p.frame();
  p.gamepads.disconnect(0);
  EXPECT_TRUE(p.frame().empty());
  EXPECT_FALSE(p.input.steering());
  // Back with the button held, as the press that makes a browser show a pad:
  // nothing until it is pressed anew. The stick steers at once.
  p.gamepads.connect(0);
  p.gamepads.button(0, PadReading::SOUTH, true);
  p.gamepads.stick(0, 0, -1);
  EXPECT_EQ(p.frame(), std::vector{Nav::Up});
  EXPECT_EQ(p.input.move().y, -1);
  p.gamepads.button(0, PadReading::SOUTH, false);
  p.frame();
  p.gamepads.button(0, PadReading::SOUTH, true);
  EXPECT_EQ(p.frame(), std::vector{Nav::Activate});
}

}  // namespace
}  // namespace orvalith::testing
