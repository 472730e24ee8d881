// A run with a stand-in atlas whose sprites are told apart by image id, drawn
// onto the recording graphics, plus helpers to place things and read back
// what was drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/test/recording_graphics.h"
#include "render/world_renderer.h"
#include "sim/run.h"

namespace orvalith::testing {

inline constexpr ImageId FIRST_SPRITE_IMAGE = 100;
inline constexpr ImageId FIRST_FLASH_IMAGE = 200;

inline ImageId imageOf(SpriteId id) { return FIRST_SPRITE_IMAGE + static_cast<int>(id); }
inline ImageId flashOf(SpriteId id) { return FIRST_FLASH_IMAGE + static_cast<int>(id); }

inline SpriteAtlas standInAtlas() {
  SpriteAtlas atlas;
  for (int i = 0; i < SPRITE_COUNT; ++i) atlas.sprites[i] = {FIRST_SPRITE_IMAGE + i, FIRST_FLASH_IMAGE + i, 20, 30, 8, 26};
  return atlas;
}

struct WorldFixture {
  Settings settings;
  std::unique_ptr<Run> run;
  RecordingGraphics graphics;
  SpriteAtlas atlas = standInAtlas();
  WorldRenderer renderer{graphics, atlas};
  Display view{800, 600, 1, 1};  // 800 x 600 world units on screen
  static constexpr PatternId GROUND = 7;

  // Lyra's knives draw nothing until thrown, so a fresh run shows only the
  // hero. The camera starts settled on the hero at the origin.
  explicit WorldFixture(const char* hero = "lyra") {
    RunConfig cfg;
    cfg.hero = &heroById(hero);
    cfg.settings = &settings;
    run = std::make_unique<Run>(cfg, ignoredEvents());
    run->px = 0;
    run->py = 20;
    run->camX = 0;
    run->camY = 0;
  }

  RecordingCanvas& canvas() { return graphics.display(); }

  const std::vector<DrawCall>& draw() {
    canvas().clear();
    renderer.render(*run, canvas(), view, GROUND);
    return canvas().calls;
  }

  int addEnemy(EnemyKind kind, double x, double y) {
    Enemy e;
    e.alive = true;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.r = kindRow(kind).r;
    e.hp = e.maxHp = kindRow(kind).hp;
    e.boss = isBossKind(kind);
    run->enemies.push_back(e);
    return static_cast<int>(run->enemies.size()) - 1;
  }

  Pickup& addPickup(PickupKind kind, double x, double y) {
    Pickup p;
    p.alive = true;
    p.kind = kind;
    p.x = x;
    p.y = y;
    run->pickups.push_back(p);
    return run->pickups.back();
  }

  // Image ids of every drawImage, in order.
  std::vector<int> images() const {
    std::vector<int> out;
    for (const DrawCall* c : graphics.images.at(DISPLAY).ctx.named("drawImage")) out.push_back(static_cast<int>(c->args[0]));
    return out;
  }

  int count(ImageId image) const {
    int n = 0;
    for (int id : images()) n += id == image;
    return n;
  }
};

struct ArrowMark {
  std::string color;
  double sx, sy;  // the tip's base point on screen (device pixels)
};

// Every off-screen arrow, in drawing order: a path starting at (14, 0) and
// the fill that follows it.
inline std::vector<ArrowMark> arrowsIn(const std::vector<DrawCall>& calls) {
  std::vector<ArrowMark> out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op != "moveTo" || calls[i].args[0] != 14 || calls[i].args[1] != 0) continue;
    for (std::size_t j = i + 1; j < calls.size(); ++j) {
      if (calls[j].op == "fill") {
        ArrowMark m{calls[j].fill, 0, 0};
        calls[j].transform.apply(0, 0, m.sx, m.sy);
        out.push_back(m);
        break;
      }
    }
  }
  return out;
}

}  // namespace orvalith::testing
