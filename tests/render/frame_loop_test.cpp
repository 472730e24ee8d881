#include "render/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/daily.h"
#include "sim/digest.h"
#include "sim/pickups.h"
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
  std::vector<ReplayFrame> shown;
  void frameShown(const ReplayFrame& frame) override { shown.push_back(frame); }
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

TEST(FrameLoop, StepsByTheElapsedTimeFromAMillisecondToAThirtieth) {
  LoopFixture f;
  f.client.run = f.run.get();
  // Time stamps in milliseconds (the loop started at 1000) and the step
  // each frame makes; 0 for a frame left out whole.
  const struct {
    double now, step;
  } frames[] = {
      {1016, 0.016},
      {6016, 1.0 / 30},  // five seconds without frames: capped
      {6016, 0},         // the same stamp again: left out
      {6016.5, 0},       // half a millisecond later: left out, its time kept
      {6017, 0.001},     // a millisecond after the last frame shown
      {6067, 1.0 / 30},  // 20 frames per second: two thirds of real time
      {5000, 0},         // a clock that went back: left out, taken as it is
      {5016, 0.016},
  };
  double t = 0;
  int stepped = 0;
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.now);
    f.frame(frame.now);
    t += frame.step;
    stepped += frame.step > 0 ? 1 : 0;
    EXPECT_DOUBLE_EQ(f.run->t, t);
    ASSERT_EQ(f.client.shown.size(), static_cast<std::size_t>(stepped));
    if (frame.step > 0) {
      EXPECT_DOUBLE_EQ(f.client.shown.back().dt, frame.step);
    } else {
      EXPECT_TRUE(f.canvas().calls.empty()) << "a frame left out draws nothing";
    }
  }
  EXPECT_EQ(f.client.movementAsked, stepped);
  EXPECT_EQ(f.client.hudRefreshes, stepped);
  EXPECT_EQ(f.graphics.framesEnded, static_cast<int>(std::size(frames)));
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

// Each call as text (op, numbers, text and fill), to compare two drawings.
std::vector<std::string> described(const std::vector<DrawCall>& calls) {
  std::vector<std::string> out;
  for (const DrawCall& c : calls) {
    std::string line = c.op;
    for (const std::string* part : {&c.text, &c.fill}) line.append(1, ' ').append(*part);
    for (double a : c.args) line.append(1, ' ').append(std::to_string(a));
    out.push_back(line);
  }
  return out;
}

// Settles the camera on the hero, as after a few seconds of a paused run.
void settleCamera(orvalith::Run& run) {
  run.camX = run.px;
  run.camY = run.py - 20;
}

TEST(FrameLoop, PausedWorldIsDrawnAsBeforeWhileItMovesThenLeftAsItIs) {
  LoopFixture f;
  f.client.run = f.run.get();
  // A twin of the run, drawn every frame as the world renderer alone draws
  // it: the loop must advance the view the same way, drawn or not, and draw
  // the same calls whenever it draws.
  RecordingGraphics twinGraphics;
  WorldRenderer twinRenderer(twinGraphics, f.atlas);
  RunConfig cfg = f.run->cfg;
  orvalith::Run twin(cfg, ignoredEvents());
  for (orvalith::Run* r : {f.run.get(), &twin}) {
    r->paused = true;
    r->shake = 3;  // frozen under the dialog: it keeps jittering
  }

  int drawn = 0, leftOut = 0, lastMoving = -1, lastDrawn = -1;
  double now = 1000;
  for (int i = 0; i < 260; ++i) {
    if (i == 10) f.run->shake = twin.shake = 0;
    const double camX = twin.camX, camY = twin.camY;
    const std::uint32_t fx = twin.fx.state();
    twinGraphics.display().clear();
    twinRenderer.render(twin, twinGraphics.display(), f.loop.display(), 3);
    if (twin.camX != camX || twin.camY != camY || twin.fx.state() != fx) lastMoving = i;

    f.frame(now += 16);
    EXPECT_EQ(f.run->fx.state(), twin.fx.state()) << "frame " << i;
    EXPECT_EQ(f.run->camX, twin.camX) << "frame " << i;
    EXPECT_EQ(f.run->camY, twin.camY) << "frame " << i;
    if (f.canvas().calls.empty()) {
      ++leftOut;
    } else {
      ++drawn;
      lastDrawn = i;
      EXPECT_EQ(described(f.canvas().calls), described(twinGraphics.display().calls)) << "frame " << i;
    }
  }
  // Drawn while it jitters and the camera eases, then left as it is from
  // the first frame that stands still.
  EXPECT_GT(lastMoving, 100);
  EXPECT_EQ(lastDrawn, lastMoving);
  EXPECT_EQ(drawn + leftOut, 260);
  EXPECT_GT(leftOut, 50);
  EXPECT_EQ(f.graphics.framesEnded, 260);
  EXPECT_EQ(f.client.hudRefreshes, 260);
}

TEST(FrameLoop, LevelUpFrameIsDrawnAndTheStillWorldBehindItsDialogIsLeftAsItIs) {
  LoopFixture f;
  f.client.run = f.run.get();
  settleCamera(*f.run);
  // A gem worth a level where the hero collects it.
  dropGem(*f.run, f.run->px, f.run->py - 16, f.run->xpNext);
  double now = 1000;
  for (int i = 0; i < 10 && !f.run->paused; ++i) f.frame(now += 16);
  ASSERT_TRUE(f.run->paused);
  EXPECT_FALSE(f.canvas().named("drawImage").empty());
  f.frame(now += 16);
  EXPECT_TRUE(f.canvas().calls.empty());
}

TEST(FrameLoop, WhateverChangesThePixelsOfAPausedWorldDrawsItAgain) {
  struct Case {
    const char* what;
    void (*change)(LoopFixture&);
  };
  const Case cases[] = {
      {"a resize, even to the same size (it clears the canvas)", [](LoopFixture& f) { f.loop.resize(800, 600, 1); }},
      {"a level chosen with another pending", [](LoopFixture& f) { f.run->addWeapon(WeaponId::Blades); }},
      {"the hero healed", [](LoopFixture& f) { f.run->hp -= 1; }},
      {"a shake", [](LoopFixture& f) { f.run->shake = 2; }},
      {"resumed", [](LoopFixture& f) { f.run->paused = false; }},
      {"the menus in between", [](LoopFixture& f) {
         f.client.run = nullptr;
         f.frame(1100);
         f.client.run = f.run.get();
       }},
  };
  for (const Case& c : cases) {
    LoopFixture f;
    f.client.run = f.run.get();
    f.run->paused = true;
    settleCamera(*f.run);
    f.frame(1016);
    f.frame(1032);
    f.frame(1048);
    ASSERT_TRUE(f.canvas().calls.empty()) << c.what;

    c.change(f);
    f.frame(1200);
    EXPECT_FALSE(f.canvas().named("drawImage").empty()) << c.what;
  }
}

TEST(FrameLoop, FinishedRunIsLeftAsItIsOnceItsEffectsFadeAndDrawnAgainWhenTheStickMoves) {
  LoopFixture f;
  f.client.run = f.run.get();
  f.client.pose = {true, 1, 100, 100, 120, 130};
  settleCamera(*f.run);
  f.run->over = true;  // the results show over it; the run is not paused
  f.run->particles.push_back({0, 0, 0, 0, 0.05, 0.05, "#ffffff", 3, 0, 0});
  double now = 1000;
  for (int i = 0; i < 4; ++i) {  // the particle fades for three frames
    f.frame(now += 16);
    EXPECT_NE(f.knob(), nullptr) << "frame " << i;
  }
  ASSERT_TRUE(f.run->particles.empty());
  f.frame(now += 16);
  f.frame(now += 16);
  EXPECT_TRUE(f.canvas().calls.empty());

  f.client.pose.x = 140;
  f.frame(now += 16);
  const DrawCall* knob = f.knob();
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->args[0], 140);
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

TEST(FrameLoop, ADailyRunSimulatesTheSameWorldOnEveryScreenAndBandsTheRestOfAnOddOne) {
  // The same daily run and inputs on a 1280 x 720 window, a 4K one at twice
  // the density, and a 32:9 one.
  struct Screen {
    double w, h, ratio;
  };
  const Screen screens[] = {{1280, 720, 1}, {3840, 2160, 2}, {5120, 1440, 1}};
  std::vector<std::uint64_t> digests;
  std::vector<std::vector<ReplayFrame>> shown;
  for (const Screen& s : screens) {
    LoopFixture f;
    RunConfig cfg = f.run->cfg;
    cfg.daily = true;
    f.run = std::make_unique<orvalith::Run>(cfg, ignoredEvents());
    f.loop.resize(s.w, s.h, s.ratio);
    f.client.run = f.run.get();
    f.client.wanted = {0.6, 0.8};
    for (int i = 1; i <= 600; ++i) f.frame(1000 + i * 16.5);
    digests.push_back(digest(*f.run));
    shown.push_back(f.client.shown);
    const WorldView view = dailyView(s.w, s.h);
    EXPECT_EQ(f.run->viewW, view.w);
    EXPECT_EQ(f.run->viewH, view.h);

    // Drawn once more, whatever it showed (a level-up's still world is left
    // as it is). The ground's fill: the world drawn at the zoom that fits the view, from
    // the letterboxed area's corner.
    f.loop.resize(s.w, s.h, s.ratio);
    f.frame(1000 + 601 * 16.5);
    const DrawCall* ground = nullptr;
    std::vector<const DrawCall*> bands;
    for (const DrawCall& c : f.canvas().calls) {
      if (c.op == "fillRect" && c.fill.rfind("pattern:", 0) == 0 && !ground) ground = &c;
      if (c.op == "fillRect" && c.fill == "#080b13") bands.push_back(&c);
    }
    ASSERT_NE(ground, nullptr);
    const double zoom = std::min(s.w / view.w, s.h / view.h);
    EXPECT_NEAR(ground->transform.a, f.loop.display().dpr * zoom, 1e-9);
    const double band = (s.w - view.w * zoom) / 2;
    if (band > 0) {
      ASSERT_EQ(bands.size(), 2u);
      EXPECT_NEAR(bands[0]->args[2], band, 1e-9);
      EXPECT_NEAR(bands[1]->args[0], s.w - band, 1e-9);
    } else {
      EXPECT_TRUE(bands.empty());
    }
  }
  // 16:9 at any size is one run, frame for frame; 32:9 sees a wider view of
  // the same area.
  EXPECT_EQ(digests[0], digests[1]);
  ASSERT_EQ(shown[0].size(), shown[1].size());
  for (std::size_t i = 0; i < shown[0].size(); ++i) {
    EXPECT_EQ(shown[0][i].screenW, shown[1][i].screenW);
    EXPECT_EQ(shown[0][i].screenH, shown[1][i].screenH);
    EXPECT_EQ(shown[0][i].zoom, 1);
  }
  EXPECT_NE(digests[0], digests[2]);
}

}  // namespace
}  // namespace orvalith::testing
