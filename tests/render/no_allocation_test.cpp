// Drawing a busy frame must not touch the heap once the renderer has warmed
// up: at a thousand sprites a frame, allocation would show as stutter. Global
// operator new is replaced in this test program to count allocations.
#include <gtest/gtest.h>

#include <cmath>

#include "render/frame_loop.h"
#include "replay/replay_recorder.h"
#include "sim/effects.h"
#include "tests/render/world_fixture.h"
#include "tests/support/count_allocations.h"

namespace orvalith::testing {
namespace {

// Accepts every call and keeps nothing, so only the renderer's own
// allocations are counted.
class NullCanvas final : public Canvas2D {
 public:
  void save() override {}
  void restore() override {}
  void setTransform(double, double, double, double, double, double) override {}
  void translate(double, double) override {}
  void rotate(double) override {}
  void scale(double, double) override {}
  void setGlobalAlpha(double) override {}
  void setComposite(Composite) override {}
  void setLineWidth(double) override {}
  void setLineJoin(LineJoin) override {}
  void setLineCap(LineCap) override {}
  void setFillColor(std::string_view) override {}
  void setStrokeColor(std::string_view) override {}
  void setFillGradient(GradientId) override {}
  void setStrokeGradient(GradientId) override {}
  void setFillPattern(PatternId) override {}
  void setFont(std::string_view) override {}
  void setTextAlign(TextAlign) override {}
  void beginPath() override {}
  void closePath() override {}
  void moveTo(double, double) override {}
  void lineTo(double, double) override {}
  void quadraticCurveTo(double, double, double, double) override {}
  void bezierCurveTo(double, double, double, double, double, double) override {}
  void arc(double, double, double, double, double, bool) override {}
  void ellipse(double, double, double, double, double, double, double, bool) override {}
  void rect(double, double, double, double) override {}
  void roundRect(double, double, double, double, double) override {}
  void fill() override {}
  void stroke() override {}
  void fillRect(double, double, double, double) override {}
  void fillText(std::string_view, double, double) override {}
  void strokeText(std::string_view, double, double) override {}
  void drawImage(ImageId, double, double, double, double) override {}
};

class NullGraphics final : public Graphics {
 public:
  ImageId createImage(int, int) override { return 1; }
  Canvas2D& context(ImageId) override { return canvas; }
  std::string toDataUrl(ImageId) override { return {}; }
  PatternId createPattern(ImageId) override { return 1; }
  GradientId createLinearGradient(double, double, double, double) override { return 1; }
  GradientId createRadialGradient(double, double, double, double, double, double) override { return 1; }
  void addColorStop(GradientId, double, std::string_view) override {}
  void resizeDisplay(int, int) override {}
  void endFrame() override {}
  NullCanvas canvas;
};

struct OneRun final : FrameClient {
  Run* run = nullptr;
  Run* currentRun() override { return run; }
  Movement movement() override { return {}; }
  Stick stick() override { return {true, 1, 10, 10, 200, 40}; }
  void refreshHud(Run&) override {}
};

void fillBusyWorld(WorldFixture& w) {
  w.run->weapons.append(WeaponId::Halo, WeaponState{});
  w.run->weapons.append(WeaponId::Blades, WeaponState{});
  for (int i = 0; i < 1500; ++i) {
    const auto kind = static_cast<EnemyKind>(i % ENEMY_KIND_COUNT);
    Enemy& e = w.run->enemies[w.addEnemy(kind, (i % 60) * 13 - 390, (i / 60) * 23 - 290)];
    e.elite = i % 17 == 0;
    e.hp = e.maxHp / 2;
    e.anim = i * 0.37;
  }
  w.run->bossRef = w.addEnemy(EnemyKind::Warlord, 5000, 0);
  for (int i = 0; i < 300; ++i) {
    w.addPickup(static_cast<PickupKind>(i % 5), i * 7 - 1000, (i % 40) * 11 - 200).tier = i % 3;
  }
  for (int i = 0; i < 200; ++i) {
    w.run->particles.push_back({double(i), 0, 0, 0, 0.5, 0.8, "#ffffff", 3, 380, 2.5});
    w.run->rings.push_back({0, 0, 90, 0.3, 0.4, i % 2 ? "#7ef0ff" : "#ffd27a", 8});
  }
  w.run->bolts.resize(20);
  w.run->knives.resize(50);
  w.run->axes.resize(10);
  for (int i = 0; i < 40; ++i) text(*w.run, i, 0, "123!", "#ffe14d", i % 2 ? 19 : 13.5);
  w.run->shake = 5;
}

TEST(NoAllocation, RenderingABusyFrameAfterWarmUp) {
  WorldFixture w;
  fillBusyWorld(w);
  NullGraphics g;
  WorldRenderer renderer(g, w.atlas);
  renderer.render(*w.run, g.canvas, w.view, 1);
  const long before = allocations;
  renderer.render(*w.run, g.canvas, w.view, 1);
  EXPECT_EQ(allocations, before);
}

TEST(NoAllocation, FrameLoopOnAPausedRunOnTheMenusAndOnAWorldLeftAsItIs) {
  WorldFixture w;
  fillBusyWorld(w);
  w.run->paused = true;
  NullGraphics g;
  OneRun client;
  client.run = w.run.get();
  FrameLoop loop(g, w.atlas, client);
  loop.resize(1280, 720, 2);
  loop.start(1, 0);
  loop.onFrame(16);
  const long before = allocations;
  loop.onFrame(32);
  client.run = nullptr;
  loop.onFrame(48);
  // Standing still (no shake, the camera on the hero): compared by digest
  // and then left out.
  client.run = w.run.get();
  w.run->shake = 0;
  w.run->camX = w.run->px;
  w.run->camY = w.run->py - 20;
  for (double now : {64, 80, 96, 112}) loop.onFrame(now);
  EXPECT_EQ(allocations, before);
}

// The recorder the app controller feeds from the frame loop: recording a
// frame allocates nothing while its buffer has room.
TEST(ReplayRecorder, RecordingFramesAndEventsAllocatesNothing) {
  Settings settings;
  RunConfig cfg;
  cfg.settings = &settings;
  ReplayRecorder recorder;
  recorder.begin(cfg, "");
  const long before = allocations;
  // Three minutes of a stick turned every frame with jittered steps, which
  // writes new doubles every frame, and the events between frames.
  for (int i = 0; i < 3 * 60 * 60; ++i) {
    const double a = i * 0.01;
    recorder.frame(ReplayFrame{i % 600 > 30, (16.6 + (i * 7919 % 13) * 0.01) / 1000, std::cos(a), std::sin(a), 800,
                               600, 1.2});
    if (i % 600 == 0) recorder.event(ReplayEvent{ReplayEventKind::Choose, 1});
  }
  EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace orvalith::testing
