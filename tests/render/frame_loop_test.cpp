#include "render/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/render/world_fixture.h"

namespace orvalith::testing {
namespace {

struct FakeClient final : FrameClient {
  Run* run = nullptr;
  Movement wanted;
  Stick pose;
  int movementAsked = 0, stickAsked = 0, hudRefreshes = 0;

  Run* currentRun() override { return run; }
  Movement movement() override {
    ++movementAsked;
    return wanted;
  }
  Stick stick() override {
    ++stickAsked;
    return pose;
  }
  void refreshHud(Run& r) override {
    EXPECT_EQ(&r, run);
    ++hudRefreshes;
  }
};

struct LoopFixture {
  Settings settings;
  std::unique_ptr<Run> run;
  RecordingGraphics graphics;
  SpriteAtlas atlas = standInAtlas();
  FakeClient client;
  FrameLoop loop{graphics, atlas, client};

  LoopFixture() {
    RunConfig cfg;
    cfg.hero = &heroById("lyra");
    cfg.settings = &settings;
    run = std::make_unique<Run>(cfg, ignoredEvents());
    loop.resize(800, 600, 1);
    loop.start(3, 1000);
  }
  RecordingCanvas& canvas() { return graphics.display(); }
  void frame(double now) {
    canvas().clear();
    loop.onFrame(now);
  }
  // The stick's knob: the #5cbde0 disc, or nullptr when the stick is hidden.
  const DrawCall* knob() {
    const DrawCall* arc = nullptr;
    for (const DrawCall& c : canvas().calls) {
      if (c.op == "arc") arc = &c;
      if (c.op == "fill" && c.fill == "#5cbde0") return arc;
    }
    return nullptr;
  }
};

TEST(FrameLoop, StepsByTheElapsedTimeCappedAtAThirtiethAfterALongGap) {
  LoopFixture f;
  f.client.run = f.run.get();
  f.frame(1016);
  EXPECT_DOUBLE_EQ(f.run->t, 0.016);
  f.frame(6016);  // five seconds without frames
  EXPECT_DOUBLE_EQ(f.run->t, 0.016 + 1.0 / 30);
  f.frame(6016);  // same stamp: a zero step
  EXPECT_DOUBLE_EQ(f.run->t, 0.016 + 1.0 / 30);
  f.frame(6066);  // 20 frames per second: two thirds of real time
  EXPECT_DOUBLE_EQ(f.run->t, 0.016 + 2.0 / 30);
  EXPECT_EQ(f.client.movementAsked, 4);
  EXPECT_EQ(f.client.hudRefreshes, 4);
  EXPECT_EQ(f.graphics.framesEnded, 4);
}

TEST(FrameLoop, SteersTheRunWithTheControlsMovement) {
  LoopFixture f;
  f.client.run = f.run.get();
  f.client.wanted = {1, 0};
  f.frame(1020);
  EXPECT_GT(f.run->px, 0);
  EXPECT_EQ(f.run->py, 0);
}

TEST(FrameLoop, PausedRunIsDrawnAndRefreshedButNotSteppedAndHidesTheStick) {
  LoopFixture f;
  f.client.run = f.run.get();
  f.client.pose = {true, 1, 100, 100, 300, 100};
  f.run->paused = true;
  f.frame(1016);
  EXPECT_EQ(f.run->t, 0);
  EXPECT_EQ(f.client.movementAsked, 0);
  EXPECT_NE(f.run->camY, 0);  // the camera still eases towards the hero
  EXPECT_DOUBLE_EQ(f.run->viewW, 800 / f.loop.display().zoom);
  EXPECT_FALSE(f.canvas().named("drawImage").empty());
  EXPECT_EQ(f.knob(), nullptr);
  EXPECT_EQ(f.client.hudRefreshes, 1);
  EXPECT_EQ(f.graphics.framesEnded, 1);

  // Released, the stick shows again with the pointer still held; the knob
  // stops at the rim of the base.
  f.run->paused = false;
  f.frame(1032);
  const DrawCall* knob = f.knob();
  ASSERT_NE(knob, nullptr);
  EXPECT_DOUBLE_EQ(knob->args[0], 156);
  EXPECT_EQ(knob->args[1], 100);
  EXPECT_EQ(knob->args[2], 26);
  EXPECT_EQ(knob->alpha, 0.8);
  EXPECT_EQ(f.canvas().state.alpha, 1);
  // In CSS pixels: scale dpr, no camera.
  EXPECT_EQ(knob->transform.a, 1);
  EXPECT_EQ(knob->transform.e, 0);
}

TEST(FrameLoop, StickInsideTheBaseFollowsThePointerAtDevicePixelRatio) {
  LoopFixture f;
  f.loop.resize(800, 600, 2);
  f.client.run = f.run.get();
  f.client.pose = {true, 1, 100, 100, 120, 130};
  f.frame(1016);
  const DrawCall* knob = f.knob();
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->args[0], 120);
  EXPECT_EQ(knob->args[1], 130);
  EXPECT_EQ(knob->transform.a, 2);
}

TEST(FrameLoop, MenusGetTheDriftingBackdropWhoseClockIsNeverReset) {
  LoopFixture f;
  f.frame(1016);  // the first frame after start-up: no run yet
  EXPECT_DOUBLE_EQ(f.loop.backdropTime(), 0.016);
  EXPECT_EQ(f.client.hudRefreshes, 0);
  EXPECT_EQ(f.graphics.framesEnded, 1);

  const auto rects = f.canvas().named("fillRect");
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0]->fill, "pattern:3");
  EXPECT_EQ(rects[0]->args, (std::vector<double>{0, 0, 800 + 256, 600 + 256}));
  EXPECT_DOUBLE_EQ(rects[0]->transform.e, -12 * 0.016);
  EXPECT_DOUBLE_EQ(rects[0]->transform.f, -6 * 0.016);
  // The vignette over the whole screen, darkest at the edges.
  const RecordedGradient& v = f.graphics.gradients.at(std::stoi(rects[1]->fill.substr(9)));
  EXPECT_EQ(v.geometry, (std::vector<double>{400, 240, 0, 400, 240, 560}));
  EXPECT_EQ(v.stops.front().second, "rgba(19, 24, 36, 0.25)");
  EXPECT_EQ(v.stops.back().second, "rgba(19, 24, 36, 0.92)");
  EXPECT_EQ(rects[1]->args, (std::vector<double>{0, 0, 800, 600}));

  // A run stops the clock; back on the menus it carries on.
  f.client.run = f.run.get();
  f.frame(1032);
  f.client.run = nullptr;
  double now = 1032;
  for (int i = 0; i < 660; ++i) f.frame(now += 40);  // each step capped at 1/30
  EXPECT_NEAR(f.loop.backdropTime(), 0.016 + 22, 1e-9);
  // 12 x 22.016 = 264.192 wraps to 8.192 of a 256-pixel tile.
  const DrawCall* ground = f.canvas().named("fillRect").at(0);
  EXPECT_NEAR(ground->transform.e, -8.192, 1e-9);
  EXPECT_NEAR(ground->transform.f, -(6 * 22.016), 1e-9);
}

TEST(FrameLoop, ResizeSetsTheBackingStoreAndTheNextRenderUsesTheNewView) {
  LoopFixture f;
  f.loop.resize(1366, 768, 1.25);
  EXPECT_EQ(f.graphics.images.at(DISPLAY).w, 1708);
  EXPECT_EQ(f.graphics.images.at(DISPLAY).h, 960);
  f.loop.resize(1280, 720, 3);
  EXPECT_EQ(f.loop.display().dpr, 2);
  EXPECT_EQ(f.graphics.images.at(DISPLAY).w, 2560);
  f.client.run = f.run.get();
  f.run->paused = true;
  f.frame(1016);
  EXPECT_NEAR(f.run->viewW, 782.2, 0.05);
  EXPECT_NEAR(f.run->viewH, 440, 1e-9);
}

}  // namespace
}  // namespace orvalith::testing
