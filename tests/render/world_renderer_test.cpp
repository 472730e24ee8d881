/*
 * Renders WorldFixture's run onto the recording display and reads the calls back to check each
 * part of the world drawing. The parts are the camera (shake, easing, the view written back to the
 * run, the ground), depth order and shadows, the visibility box and edge arrows, monster facing,
 * frames and health bars, the hero's bar and blink, pickups, weapons, effects, floating texts and
 * hit flashes. Sprites are told apart by image id: imageOf for the picture and flashOf for its
 * white copy. Screen positions come from applying a call's recorded transform to a user-space
 * point. Each case builds a new fixture, because rendering changes the run's camera and fx
 * generator.
 */
#include "render/world_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/effects.h"
#include "tests/render/world_fixture.h"

namespace orvalith::testing {
namespace {

// Where a user-space point of a recorded call lands on the display.
void screenOf(const DrawCall& c, double x, double y, double& sx, double& sy) { c.transform.apply(x, y, sx, sy); }

// The shake shares fx with the combat rolls, so every drawn frame, also
// under a dialog, moves the rolls that follow: two draws per shaking frame.
TEST(WorldRendererCamera, ShakeTakesTwoEffectNumbersPerFrameOnlyWhileShaking) {
  struct Case {
    double shake;
    bool paused;
  };
  // The cases are no shake, shake 6, and shake 6 while paused. The paused case must still use fx
  // numbers.
  for (const Case c : {Case{0, false}, Case{6, false}, Case{6, true}}) {
    SCOPED_TRACE(::testing::Message() << "shake " << c.shake << (c.paused ? ", paused" : ""));
    WorldFixture w;
    w.run->shake = c.shake;
    w.run->paused = c.paused;
    // A copy of the run's generator is advanced alongside the renderer. After each frame,
    // comparing states shows exactly how many numbers the draw used.
    SeededRandom expected = w.run->fx;
    // Nothing steps the run between these frames, so the shake stays and the
    // camera, settled on the hero, stays put.
    for (int frame = 0; frame < 3; ++frame) {
      double ox = 0, oy = 0;
      if (c.shake != 0) {
        // The x offset takes the first number and the y offset the second. Swapping the order
        // would move the shake to the other axis and fail the position checks.
        ox = (expected.next() - 0.5) * c.shake;
        oy = (expected.next() - 0.5) * c.shake;
      }
      w.draw();
      EXPECT_EQ(w.run->fx.state(), expected.state()) << "frame " << frame;
      // The first setTransform places the world. Its args[4] and args[5] are the translation: the
      // 800 × 600 screen's centre (400, 300) plus the shake offset.
      const DrawCall* world = w.canvas().named("setTransform").at(0);
      EXPECT_DOUBLE_EQ(world->args[4], 400 + ox) << "frame " << frame;
      EXPECT_DOUBLE_EQ(world->args[5], 300 + oy) << "frame " << frame;
    }
  }
}

TEST(WorldRendererCamera, EasesTowardsAPointAboveTheHeroAndWritesTheViewBack) {
  WorldFixture w;
  // The view is 1280 × 720 CSS pixels at device ratio 2 and zoom 1.6.
  w.view = {1280, 720, 2, 1.6};
  w.run->px = 100;
  w.run->py = 220;
  w.run->camX = 0;
  w.run->camY = 0;
  w.draw();
  // Each draw moves the camera 18 % of the way to (px, py − 20) = (100, 200): 0.18 × 100 = 18 and
  // 0.18 × 200 = 36.
  EXPECT_DOUBLE_EQ(w.run->camX, 18);
  EXPECT_DOUBLE_EQ(w.run->camY, 36);  // 18 % of the way to py - 20
  w.draw();
  // The second step starts from 18: 18 + 0.18 × (100 − 18) = 32.76.
  EXPECT_DOUBLE_EQ(w.run->camX, 18 + 0.18 * 82);

  // The view in world units is 1280 / 1.6 = 800 by 720 / 1.6 = 450. viewR is half the window's
  // diagonal in world units, about 1468.6 / 3.2 ≈ 458.9.
  EXPECT_DOUBLE_EQ(w.run->viewW, 800);
  EXPECT_DOUBLE_EQ(w.run->viewH, 450);
  EXPECT_DOUBLE_EQ(w.run->viewR, std::sqrt(1280.0 * 1280 + 720 * 720) / 2 / 1.6);

  // Scale dpr x zoom; the camera centre lands mid-screen in device pixels.
  const DrawCall* world = w.canvas().named("setTransform").at(0);
  double sx = 0, sy = 0;
  world->transform.apply(w.run->camX, w.run->camY, sx, sy);
  // The scale is dpr × zoom = 2 × 1.6 = 3.2, and the camera point maps to the device centre (2560
  // / 2, 1440 / 2) = (1280, 720).
  EXPECT_DOUBLE_EQ(world->args[0], 3.2);
  EXPECT_NEAR(sx, 1280, 1e-9);
  EXPECT_NEAR(sy, 720, 1e-9);

  // The ground covers twice the view around the camera with the pattern.
  const DrawCall* ground = w.canvas().named("fillRect").at(0);
  EXPECT_EQ(ground->fill, "pattern:7");
  // The ground starts one view width left of the camera and spans 2 × 800 by 2 × 450.
  EXPECT_DOUBLE_EQ(ground->args[0], w.run->camX - 800);
  EXPECT_DOUBLE_EQ(ground->args[2], 1600);
  EXPECT_DOUBLE_EQ(ground->args[3], 900);
}

// Feet y decides the order: golem (10), then imp and slime (both 50, in pool order), then the hero
// (also 50, drawn after the monsters), then bat (60).
TEST(WorldRendererDepth, SortsByFeetWithPoolOrderOnTiesAndTheHeroAfterEqualY) {
  WorldFixture w;
  w.run->px = 0;
  w.run->py = 50;
  w.run->camY = 30;
  w.addEnemy(EnemyKind::Imp, -100, 50);
  w.addEnemy(EnemyKind::Golem, 100, 10);
  w.addEnemy(EnemyKind::Slime, -60, 50);
  w.addEnemy(EnemyKind::Bat, 60, 60);
  const auto& calls = w.draw();

  EXPECT_EQ(w.images(), (std::vector<int>{imageOf(SpriteId::Golem0), imageOf(SpriteId::Imp0), imageOf(SpriteId::Slime0),
                                          imageOf(SpriteId::HeroLyra0), imageOf(SpriteId::Bat0)}));

  // Every shadow, in the same order, comes before the first body.
  std::vector<std::vector<double>> shadows;
  std::size_t lastShadow = 0, firstBody = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == "ellipse") shadows.push_back({calls[i].args[0], calls[i].args[1], calls[i].args[2], calls[i].args[3]});
    // lastShadow records the index of the last shadow fill and firstBody the first drawImage, so
    // all shadows must come before any body.
    if (calls[i].op == "fill" && calls[i].fill == "rgba(0, 0, 0, 0.28)") lastShadow = i;
    if (calls[i].op == "drawImage" && firstBody == calls.size()) firstBody = i;
  }
  EXPECT_LT(lastShadow, firstBody);
  // Each shadow's vertical radius is 0.35 × its horizontal radius; the hero's is 0.35 × 16 = 5.6.
  // The bat's shadow sits 14 below its y (74) and is 0.7 × 12 wide.
  EXPECT_EQ(shadows, (std::vector<std::vector<double>>{{100, 10, 26, 0.35 * 26},
                                                       {-100, 50, 15, 0.35 * 15},
                                                       {-60, 50, 15, 0.35 * 15},
                                                       {0, 50, 16, 5.6},
                                                       {60, 74, 0.7 * 12, 0.35 * 12}}));
}

TEST(WorldRendererDepth, EliteShadowCarriesBothSizeFactors) {
  WorldFixture w;
  const int i = w.addEnemy(EnemyKind::Imp, 100, 0);
  Enemy& e = w.run->enemies[i];
  e.elite = true;
  e.r *= 1.6;
  e.scale = 1.6;
  w.draw();
  const DrawCall* shadow = w.canvas().named("ellipse").at(0);
  // r is already 1.6 times the base 15 and scale adds another 1.6, so the shadow radius is 15 ×
  // 2.56 = 38.4.
  EXPECT_DOUBLE_EQ(shadow->args[2], 15 * 2.56);
}

// Hero at the origin, camera settled on (0, 0): the box is
// -480 < x < 480 and -380 < y < 420.
TEST(WorldRendererVisibility, DrawsInsideTheBoxAndPointsArrowsBeyondIt) {
  struct Case {
    double x, y;
    bool inside;
  };
  // Each pair straddles one edge of the box by 0.1, and the edge value itself counts as outside.
  // The box reaches 80 beyond the 800 × 600 view's sides and top and 120 below it.
  for (const Case c : {Case{479.9, 0, true}, Case{480, 0, false}, Case{-479.9, 0, true}, Case{-480, 0, false},
                       Case{0, -379.9, true}, Case{0, -380, false}, Case{0, 419.9, true}, Case{0, 420, false}}) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    WorldFixture w;
    w.addEnemy(EnemyKind::Golem, c.x, c.y);
    w.addPickup(PickupKind::Chest, c.x, c.y);
    const auto& calls = w.draw();
    EXPECT_EQ(w.count(imageOf(SpriteId::Golem0)), c.inside ? 1 : 0);
    EXPECT_EQ(w.count(imageOf(SpriteId::Chest)), c.inside ? 1 : 0);
    // The golem has no bossRef, so the single off-screen arrow belongs to the chest.
    EXPECT_EQ(arrowsIn(calls).size(), c.inside ? 0u : 1u);
  }
}

TEST(WorldRendererVisibility, BossArrowFirstThenEachChestOnTheViewEdge) {
  WorldFixture w;
  // The boss's arrow is drawn first and in its own colour. Of the pickups, only living chests get
  // arrows, so the dead chest and the coin add none.
  w.run->bossRef = w.addEnemy(EnemyKind::KingSlime, 0, -2000);
  w.addPickup(PickupKind::Chest, 3000, 0);
  w.addPickup(PickupKind::Chest, -3000, 0);
  w.addPickup(PickupKind::Chest, 0, 5000);
  w.addPickup(PickupKind::Chest, 0, 6000).alive = false;
  w.addPickup(PickupKind::Coin, 0, 7000);
  const std::vector<ArrowMark> arrows = arrowsIn(w.draw());
  ASSERT_EQ(arrows.size(), 4u);
  // Straight up, right, left and down: centred on the edge, 40 units inside
  // the top and bottom and 30 inside the sides (screen centre 400, 300).
  const ArrowMark expected[] = {
      {"#ff6b6b", 400, 40}, {"#f3c86b", 770, 300}, {"#f3c86b", 30, 300}, {"#f3c86b", 400, 560}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(arrows[i].color, expected[i].color) << i;
    EXPECT_NEAR(arrows[i].sx, expected[i].sx, 1e-9) << i;
    EXPECT_NEAR(arrows[i].sy, expected[i].sy, 1e-9) << i;
  }
}

// A monster is mirrored only when its x is strictly greater than the hero's. At 0.001 it is
// mirrored; at x = px it is not.
TEST(WorldRendererMonsters, FaceTheHeroAndMirrorOnlyWhenToItsRight) {
  WorldFixture w;
  w.run->px = 0;
  w.addEnemy(EnemyKind::Imp, 0, 40);        // straight below: faces right
  w.addEnemy(EnemyKind::Golem, 0.001, 80);  // just right: mirrored
  w.addEnemy(EnemyKind::Wisp, -5, 120);     // left: faces right
  w.draw();
  struct Expect {
    SpriteId sprite;
    double x, y;
    bool mirrored;
  };
  for (const Expect e : {Expect{SpriteId::Imp0, 0, 40, false}, Expect{SpriteId::Golem0, 0.001, 80, true},
                         Expect{SpriteId::Wisp0, -5, 120, false}}) {
    for (const DrawCall* c : w.canvas().named("drawImage")) {
      if (c->args[0] != imageOf(e.sprite)) continue;
      EXPECT_EQ(c->transform.a < 0, e.mirrored) << static_cast<int>(e.sprite);
      // The anchor stays on the monster's feet either way.
      const double ax = e.mirrored ? 0 : c->args[1] + 8;
      const double ay = e.mirrored ? 0 : c->args[2] + 26;
      double sx = 0, sy = 0, fx = 0, fy = 0;
      screenOf(*c, ax, ay, sx, sy);
      // The monster's world position, mapped through the world transform, is where its feet must
      // land on screen.
      w.canvas().named("setTransform").at(0)->transform.apply(e.x, e.y, fx, fy);
      EXPECT_NEAR(sx, fx, 1e-9);
      EXPECT_NEAR(sy, fy, 1e-9);
    }
  }
}

// The frame is taken from floor(anim × 10) and alternates between the two sprites. At 0.05 that
// gives 0 (Bat0), at 0.15 it gives 1 (Bat1), and at −0.05 it gives −1, which must also show Bat1.
// Infinite, NaN and ±1e300 clocks fall back to Bat0.
TEST(WorldRendererMonsters, AnimationFrameOfAnyClock) {
  // A bat flaps at 10 frames per second of its clock over two sprites.
  // Clocks far beyond any integer type, and ones that are not numbers,
  // still give a frame.
  struct Case {
    double anim;
    SpriteId sprite;
  };
  for (const Case c : {Case{0.05, SpriteId::Bat0}, Case{0.15, SpriteId::Bat1}, Case{-0.05, SpriteId::Bat1},
                       Case{1e300, SpriteId::Bat0}, Case{-1e300, SpriteId::Bat0}, Case{INFINITY, SpriteId::Bat0},
                       Case{NAN, SpriteId::Bat0}}) {
    SCOPED_TRACE(c.anim);
    WorldFixture w;
    w.run->enemies[w.addEnemy(EnemyKind::Bat, 100, 50)].anim = c.anim;
    w.draw();
    EXPECT_EQ(w.count(imageOf(c.sprite)), 1);
  }
}

TEST(WorldRendererMonsters, HealthBarOnlyForDamagedElitesAndBossesNeverNegative) {
  struct Case {
    const char* name;
    bool elite, boss;
    double hpShare;
    bool bar;
    const char* color;
  };
  for (const Case c : {Case{"full elite", true, false, 1, false, ""}, Case{"hurt elite", true, false, 0.5, true, "#f3c86b"},
                       Case{"overkilled boss", false, true, -0.2, true, "#ff6b6b"},
                       Case{"hurt plain", false, false, 0.5, false, ""}}) {
    SCOPED_TRACE(c.name);
    WorldFixture w;
    Enemy& e = w.run->enemies[w.addEnemy(EnemyKind::Imp, 100, 50)];
    e.elite = c.elite;
    e.boss = c.boss;
    // A share of −0.2 gives negative hp, so the fill width must clamp at 0 and not go negative.
    e.hp = e.maxHp * c.hpShare;
    w.draw();
    std::vector<const DrawCall*> bars;
    for (const DrawCall* f : w.canvas().named("fillRect")) {
      if (f->fill.rfind("pattern:", 0) != 0) bars.push_back(f);
    }
    if (!c.bar) {
      EXPECT_TRUE(bars.empty());
      continue;
    }
    ASSERT_EQ(bars.size(), 2u);
    // The dark back sits 1 unit around a 30 × 5 bar placed at (x − 15, y + 8), giving a 32 × 7
    // rectangle at (84, 57).
    EXPECT_EQ(bars[0]->args, (std::vector<double>{100 - 15 - 1, 58 - 1, 32, 7}));
    EXPECT_EQ(bars[1]->fill, c.color);
    EXPECT_DOUBLE_EQ(bars[1]->args[2], 30 * std::max(0.0, c.hpShare));
  }
}

// The bar is 46 × hp / maxHp wide, at least 2. It is green above half health, yellow above a
// quarter, and red at a quarter or below: 51 is green, 50 yellow, 26 yellow, 25 red.
TEST(WorldRendererHero, HealthBarKeepsTwoUnitsAndChangesColourAtHalfAndQuarter) {
  struct Case {
    double hp;
    const char* color;
    double width;
  };
  for (const Case c : {Case{100, "#3ccf86", 46}, Case{51, "#3ccf86", 46 * 0.51}, Case{50, "#f3c86b", 23},
                       Case{26, "#f3c86b", 46 * 0.26}, Case{25, "#ff6b6b", 11.5}, Case{0, "#ff6b6b", 2},
                       Case{-10, "#ff6b6b", 2}}) {
    SCOPED_TRACE(c.hp);
    WorldFixture w;
    w.run->maxHp = 100;
    w.run->hp = c.hp;
    const auto& calls = w.draw();
    const DrawCall* fill = nullptr;
    const DrawCall* shape = nullptr;
    // The loop keeps the last roundRect and the last fill after it, which are the hero bar's shape
    // and its colour.
    for (const DrawCall& d : calls) {
      if (d.op == "roundRect") shape = &d;
      if (d.op == "fill" && shape) fill = &d;
    }
    ASSERT_TRUE(shape && fill);
    EXPECT_EQ(fill->fill, c.color);
    EXPECT_DOUBLE_EQ(shape->args[2], c.width);
    // −23 is half of 46, so the bar is centred on x 0. It sits at y 28, which is the hero's py of
    // 20 plus 8.
    EXPECT_EQ(shape->args[0], -23);  // under the feet, centred
    EXPECT_EQ(shape->args[1], 28);
  }
}

TEST(WorldRendererHero, BlinksOnlyDuringTheLongInvulnerability) {
  struct Case {
    double iframe, t;
    double alpha;
  };
  // With an iframe of 1, the hero is half transparent at t 0.06 and opaque at t 0.11. An iframe of
  // 0.12 shows no blink at t 0.06.
  for (const Case c : {Case{1, 0.06, 0.5}, Case{1, 0.11, 1}, Case{0.12, 0.06, 1}}) {
    WorldFixture w;
    w.run->iframe = c.iframe;
    w.run->t = c.t;
    w.draw();
    EXPECT_EQ(w.canvas().named("drawImage").at(0)->alpha, c.alpha) << c.iframe << " " << c.t;
  }
}

TEST(WorldRendererPickups, SpriteByKindAndTierBobbingExceptTheChest) {
  WorldFixture w;
  Pickup& gem = w.addPickup(PickupKind::Gem, 50, 50);
  gem.tier = 2;
  // acos(0) is π/2, so the bob's sine is 1 and the gem is drawn 2 lower: 52 − 26, where 26 is the
  // anchor y.
  gem.bob = std::acos(0.0);  // sin = 1: two units lower
  w.addPickup(PickupKind::Chest, -50, 50).bob = std::acos(0.0);
  const auto& calls = w.draw();
  const auto draws = w.canvas().named("drawImage");
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0]->args[0], imageOf(SpriteId::Gem2));
  EXPECT_DOUBLE_EQ(draws[0]->args[2], 52 - 26);
  EXPECT_EQ(draws[1]->args[0], imageOf(SpriteId::Chest));
  EXPECT_DOUBLE_EQ(draws[1]->args[2], 50 - 26);
  // Only the chest glows, without bobbing.
  int glows = 0;
  for (const DrawCall& c : calls) {
    if (c.op == "arc" && c.args[2] == 22) {
      ++glows;
      // The glow's radius is 22 and its centre y is 42, 8 above the chest's y of 50, unaffected by
      // the chest's bob.
      EXPECT_EQ(c.args[1], 42);
    }
  }
  EXPECT_EQ(glows, 1);
}

TEST(WorldRendererWeapons, HaloFallsBackToSixtyAndEmbersRideTheUnpulsedRadius) {
  for (const double radius : {0.0, 78.0}) {
    WorldFixture w;
    // The Halo state's last field is the radius. A value of 0 must fall back to 60.
    w.run->weapons.append(WeaponId::Halo, WeaponState{1, 0.3, 0, radius});
    w.run->t = 0.1;
    w.draw();
    const double r = radius == 0 ? 60 : radius;
    // At t 0.1 the outer radius pulses to r × (1 + sin 0.6 × 0.04), about 1.023 × r.
    const double pulsed = r * (1 + std::sin(6 * w.run->t) * 0.04);
    ASSERT_EQ(w.graphics.gradients.size(), 1u);
    const RecordedGradient& g = w.graphics.gradients.begin()->second;
    // The gradient runs from 0.3 × r to the pulsed radius, both centred on the hero at (0, 20).
    EXPECT_EQ(g.geometry, (std::vector<double>{0, 20, 0.3 * r, 0, 20, pulsed}));
    int embers = 0;
    for (const DrawCall* a : w.canvas().named("arc")) {
      if (a->args[2] != 3.5) continue;
      ++embers;
      // The 3.5-radius arcs are the ten embers. They lie on the radius before the pulse, not on
      // the pulsed one.
      EXPECT_NEAR(std::hypot(a->args[0], a->args[1] - 20), r, 1e-9);
    }
    EXPECT_EQ(embers, 10);
  }
}

TEST(WorldRendererWeapons, BladesByLevelOnTheirOrbitWithAFaintTrail) {
  WorldFixture w("kael");
  // At level 3 there are three blades. Each is drawn twice: a 0.25-alpha trail and then the opaque
  // blade.
  w.run->weapons.find(WeaponId::Blades)->lvl = 3;
  w.draw();
  const auto draws = w.canvas().named("drawImage");
  std::vector<const DrawCall*> swords;
  for (const DrawCall* d : draws) {
    if (d->args[0] == imageOf(SpriteId::Sword)) swords.push_back(d);
  }
  ASSERT_EQ(swords.size(), 6u);  // three blades, each a ghost and a blade
  for (std::size_t i = 0; i < swords.size(); i += 2) {
    EXPECT_EQ(swords[i]->alpha, 0.25);
    EXPECT_EQ(swords[i + 1]->alpha, 1);
    // The frame's origin is the blade's centre on the 92-unit orbit around
    // the point 18 above the feet.
    double cx = 0, cy = 0, hx = 0, hy = 0;
    swords[i]->transform.apply(0, 0, cx, cy);
    // (0, 2) is the point 18 units above the hero's feet at y 20, and each blade's origin must be
    // 92 units from it on screen.
    w.canvas().named("setTransform").at(0)->transform.apply(0, 2, hx, hy);
    EXPECT_NEAR(std::hypot(cx - hx, cy - hy), 92, 1e-9);
  }
}

TEST(WorldRendererEffects, OnlyTheWhirlRingGetsTheSweep) {
  WorldFixture w;
  // The rings share everything but colour. Only the first colour gets the white sweep stroke drawn
  // right after its ring.
  w.run->rings.push_back({0, 0, 100, 0.25, 0.5, "#7ef0ff", 10});
  w.run->rings.push_back({0, 0, 100, 0.25, 0.5, "#ffd27a", 10});
  const auto& calls = w.draw();
  std::vector<const DrawCall*> strokes;
  const DrawCall* lastArc = nullptr;
  const DrawCall* sweepArc = nullptr;
  for (const DrawCall& c : calls) {
    if (c.op == "arc") lastArc = &c;
    if (c.op != "stroke") continue;
    strokes.push_back(&c);
    if (c.strokeStyle == "#ffffff") sweepArc = lastArc;
  }
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0]->strokeStyle, "#7ef0ff");
  EXPECT_EQ(strokes[1]->strokeStyle, "#ffffff");
  EXPECT_EQ(strokes[2]->strokeStyle, "#ffd27a");
  for (const DrawCall* s : strokes) EXPECT_DOUBLE_EQ(s->alpha, 0.5);
  // The ring stroke is 7 wide and the sweep 4.
  EXPECT_DOUBLE_EQ(strokes[0]->lineWidth, 7);
  EXPECT_DOUBLE_EQ(strokes[1]->lineWidth, 4);
  ASSERT_NE(sweepArc, nullptr);
  // The sweep is an arc of radius 70 from angle 3 to 5.2 around the ring's centre.
  EXPECT_EQ(sweepArc->args, (std::vector<double>{0, 0, 70, 3, 5.2, 0}));
}

TEST(WorldRendererEffects, BoltsStayOpaqueUntilTheirLastTenthOfASecond) {
  WorldFixture w;
  Bolt fresh;
  fresh.life = 0.18;
  Bolt fading;
  fading.life = 0.05;
  // A life of 0.18 is above a tenth of a second, so the bolt is fully opaque. A life of 0.05 gives
  // alpha 0.05 / 0.1 = 0.5.
  w.run->bolts = {fresh, fading};
  w.draw();
  const auto strokes = w.canvas().named("stroke");
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_EQ(strokes[0]->alpha, 1);
  EXPECT_EQ(strokes[1]->alpha, 1);
  EXPECT_DOUBLE_EQ(strokes[2]->alpha, 0.5);
  EXPECT_DOUBLE_EQ(strokes[3]->alpha, 0.5);
  EXPECT_EQ(strokes[0]->lineWidth, 8);  // glow under the core
  EXPECT_EQ(strokes[1]->lineWidth, 3.5);
  // Each bolt is stroked twice, glow then core, and each path has 7 lineTo calls: 2 bolts × 2
  // paths × 7 = 28.
  EXPECT_EQ(w.canvas().named("lineTo").size(), 4u * 7);
  // The fading bolt's alpha must not remain on the canvas after the bolts are drawn.
  EXPECT_EQ(w.canvas().state.alpha, 1);
}

TEST(WorldRendererEffects, TextsAreCentredOnXStandOnYAndOutlinedFirst) {
  WorldFixture w;
  text(*w.run, 10, 20, "12", "#ffffff", 14);
  text(*w.run, -30, 5, "Level", "#7cf0a8", 13.5);
  // Shortening the second text's life to 0.2 must make it draw at alpha 0.5, while the first stays
  // opaque.
  w.run->texts[1].life = 0.2;
  w.draw();
  EXPECT_EQ(w.canvas().state.align, TextAlign::Center);
  EXPECT_EQ(w.canvas().state.join, LineJoin::Round);
  const auto fonts = w.canvas().named("setFont");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0]->text, "700 14px Fredoka, system-ui, sans-serif");
  EXPECT_EQ(fonts[1]->text, "700 13.5px Fredoka, system-ui, sans-serif");

  const auto outlines = w.canvas().named("strokeText");
  const auto fills = w.canvas().named("fillText");
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(outlines.size(), 2u);
  // Both lists point into the same recorded calls, so comparing addresses compares recording
  // order: the outline must come before the fill.
  EXPECT_LT(outlines[0], fills[0]);
  EXPECT_EQ(fills[0]->text, "12");
  EXPECT_EQ(fills[0]->args, (std::vector<double>{10, 20}));
  EXPECT_EQ(outlines[0]->args, fills[0]->args);
  EXPECT_EQ(outlines[0]->lineWidth, 4);
  EXPECT_EQ(outlines[0]->strokeStyle, "rgba(10, 14, 24, 0.85)");
  EXPECT_EQ(fills[0]->fill, "#ffffff");
  EXPECT_EQ(fills[0]->alpha, 1);
  EXPECT_DOUBLE_EQ(fills[1]->alpha, 0.5);
}

// A hit monster and the hurt hero are drawn as their white copies, unless the
// player asked for fewer flashes: then as themselves, and no white copy is
// drawn at all.
TEST(WorldRendererFlashes, HitsDrawWhiteCopiesOnlyWithFlashesOn) {
  // In both runs the bat is hit (flash 0.1) and the hero is hurt (hurtFlash 0.3). With flashes on,
  // both are drawn from their flash images, whose ids start at 200. With flashes off, both use
  // their pictures.
  for (const bool flashes : {true, false}) {
    SCOPED_TRACE(flashes);
    WorldFixture w;
    w.renderer.setFlashes(flashes);
    const int bat = w.addEnemy(EnemyKind::Bat, 60, 20);
    w.run->enemies[static_cast<std::size_t>(bat)].flash = 0.1;
    w.run->hurtFlash = 0.3;
    w.draw();
    int white = 0, all = 0;
    for (const int id : w.images()) {
      white += id >= FIRST_FLASH_IMAGE;
      all += id >= FIRST_SPRITE_IMAGE;
    }
    // all counts every sprite image, flash images included, so exactly two bodies are drawn in
    // either case.
    EXPECT_EQ(all, 2) << "the bat and the hero";
    EXPECT_EQ(white, flashes ? 2 : 0);
  }
}

}  // namespace
}  // namespace orvalith::testing
