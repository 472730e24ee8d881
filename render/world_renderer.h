// Draws one frame of a run on the display: the meadow, the hero's flame halo,
// pickups, shadows, monsters and hero in depth order, the weapons, effects,
// floating texts and arrows to an off-screen boss or chest. Before drawing it
// advances the run's view (sim/view.h: the camera's easing, the shake's draws
// from `fx`, the visible world's size), the only changes it makes to the run.
//
// Who calls: the frame loop, once per displayed frame whenever a run exists
// (running, paused or over), after that frame's step. It leaves the world
// transform set on the context.
#pragma once

#include <vector>

#include "platform/canvas.h"
#include "render/display.h"
#include "render/sprite_atlas.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith {

// The area in which things are drawn: the view plus 80 units on the left,
// right and top and 120 below (tall sprites stand on their feet). Ignores the
// shake offsets.
struct VisibleBox {
  double left = 0, right = 0, top = 0, bottom = 0;
  bool contains(double x, double y) const { return x > left && x < right && y > top && y < bottom; }
};
VisibleBox visibleBox(const Run& run, const Display& view);

class WorldRenderer {
 public:
  // graphics makes the halo's gradient every frame; both it and the atlas
  // must outlive the renderer.
  WorldRenderer(Graphics& graphics, const SpriteAtlas& atlas);

  // advanceView, then draw.
  void render(Run& run, Canvas2D& ctx, const Display& view, PatternId backgroundPattern);
  // Draws the run as it stands with this frame's shake offset, changing
  // nothing of it: for callers that have advanced the view themselves.
  void draw(const Run& run, Canvas2D& ctx, const Display& view, PatternId backgroundPattern, ShakeOffset shake);

  // An arrow just inside the edge of the view, pointing from the camera at
  // the world point (x, y).
  void arrow(Canvas2D& ctx, const Run& run, double x, double y, const char* color, const Display& view) const;
  // Whether hits show as white copies of the monster hit and of the hurt
  // hero; off for players who asked for fewer flashes.
  void setFlashes(bool on) { flashes_ = on; }

  // Draws a sprite with its anchor on (x, y), scaled by sx (negative mirrors
  // it about the vertical through x) and sy; the white copy when flash (and
  // flashes are on).
  void blit(Canvas2D& ctx, const Sprite& sprite, double x, double y, double sx, double sy, bool flash) const;
  void drawEnemy(Canvas2D& ctx, const Run& run, const Enemy& e) const;
  void drawPlayer(Canvas2D& ctx, const Run& run) const;

 private:
  struct DepthEntry {
    double y;
    int seq;    // position in the list before sorting: ties keep it
    int enemy;  // pool index, or HERO
  };
  static constexpr int HERO = -1;

  void drawHaloGlow(Canvas2D& ctx, const Run& run);
  void drawPickups(Canvas2D& ctx, const Run& run, const VisibleBox& box) const;
  void sortByDepth(const Run& run, const VisibleBox& box);
  void drawShadows(Canvas2D& ctx, const Run& run) const;
  void drawBlades(Canvas2D& ctx, const Run& run) const;
  void drawProjectiles(Canvas2D& ctx, const Run& run) const;
  void drawRings(Canvas2D& ctx, const Run& run) const;
  void drawBolts(Canvas2D& ctx, const Run& run) const;
  void drawParticles(Canvas2D& ctx, const Run& run) const;
  void drawTexts(Canvas2D& ctx, const Run& run) const;
  void drawArrows(Canvas2D& ctx, const Run& run, const Display& view, const VisibleBox& box) const;

  Graphics& graphics_;
  const SpriteAtlas& atlas_;
  bool flashes_ = true;
  // Reused every frame so the depth sort allocates nothing once warmed up.
  std::vector<DepthEntry> depth_;
};

}  // namespace orvalith
