/*
 * Paints one frame of a run in world units. draw sets a transform that puts the camera at the
 * display's centre, moved by the shake, fills the background, then paints in fixed layers: halo
 * glow, pickups, shadows, monsters and hero sorted by depth, weapons, effects and the arrows to
 * far targets. Each layer covers the ones before, so reordering the calls changes what hides what.
 * depth_ is filled by sortByDepth and read by the shadow and sprite passes, so it must be refilled
 * before drawShadows every frame. render also advances the run's view first, while draw takes a
 * shake already computed.
 */
#include "render/world_renderer.h"

#include <algorithm>
#include <cmath>

#include "render/painters/palettes.h"
#include "sim/sim_math.h"
#include "sim/view.h"
#include "sim/weapon_tables.h"

namespace orvalith {

namespace {

constexpr double PI = FULL_TURN / 2;
// Sprites hang above their anchor at the feet, so the box reaches further below the view: a
// monster anchored just under the bottom edge still shows its body.
constexpr double BOX_MARGIN = 80;
constexpr double BOX_MARGIN_BELOW = 120;

}  // namespace

// For a 1280 x 720 display at zoom 2 with the camera at (0, 0): hw = 320, hh = 180, so the box
// spans x from -400 to 400 and y from -260 to 300.
VisibleBox visibleBox(const Run& run, const Display& view) {
  const double hw = view.screenW / 2 / view.zoom;
  const double hh = view.screenH / 2 / view.zoom;
  return {run.camX - hw - BOX_MARGIN, run.camX + hw + BOX_MARGIN, run.camY - hh - BOX_MARGIN,
          run.camY + hh + BOX_MARGIN_BELOW};
}

WorldRenderer::WorldRenderer(Graphics& graphics, const SpriteAtlas& atlas) : graphics_(graphics), atlas_(atlas) {
  // Room for 512 entries up front, so sortByDepth's clear and refill do not allocate until more
  // than that are visible.
  depth_.reserve(512);
}

void WorldRenderer::render(Run& run, Canvas2D& ctx, const Display& view, PatternId backgroundPattern) {
  draw(run, ctx, view, backgroundPattern, advanceView(run, view.screenW, view.screenH, view.zoom));
}

void WorldRenderer::draw(const Run& run, Canvas2D& ctx, const Display& view, PatternId backgroundPattern,
                         ShakeOffset shake) {
  const double zoom = view.zoom;
  // A world x of camX lands at screenW / 2 / zoom units, the display's centre, once scaled by k
  // below.
  const double tx = view.screenW / 2 / zoom - run.camX + shake.x;
  const double ty = view.screenH / 2 / zoom - run.camY + shake.y;

  const double k = view.dpr * zoom;
  ctx.setTransform(k, 0, 0, k, tx * k + view.originX * view.dpr, ty * k + view.originY * view.dpr);

  // The pattern lies in world space: one tile per 256 units from the origin.
  ctx.setFillPattern(backgroundPattern);
  // The rectangle spans twice the visible size around the camera, so a half-view margin on every
  // side keeps the background covering the view under shake.
  ctx.fillRect(run.camX - view.screenW / zoom, run.camY - view.screenH / zoom, 2 * view.screenW / zoom,
               2 * view.screenH / zoom);

  const VisibleBox box = visibleBox(run, view);

  drawHaloGlow(ctx, run);
  drawPickups(ctx, run, box);

  // Must run before drawShadows, which walks depth_.
  sortByDepth(run, box);
  drawShadows(ctx, run);
  for (const DepthEntry& d : depth_) {
    if (d.enemy == HERO) {
      drawPlayer(ctx, run);
    } else {
      drawEnemy(ctx, run, run.enemies[d.enemy]);
    }
  }

  drawBlades(ctx, run);
  drawProjectiles(ctx, run);
  drawRings(ctx, run);
  drawBolts(ctx, run);
  drawParticles(ctx, run);
  drawTexts(ctx, run);
  drawArrows(ctx, run, view, box);
}

// Not const: it creates a new gradient through graphics_ each frame, centred on the hero and sized
// with the pulse.
void WorldRenderer::drawHaloGlow(Canvas2D& ctx, const Run& run) {
  const WeaponState* halo = run.weapons.find(WeaponId::Halo);
  if (!halo) return;
  // The weapon writes its radius on its first step; until then use level 1's.
  const double r = halo->radius != 0 ? halo->radius : HALO_LEVELS[0].radius;
  const double pulse = 1 + std::sin(6 * run.t) * 0.04;
  const double outer = r * pulse;

  const GradientId g = graphics_.createRadialGradient(run.px, run.py, 0.3 * r, run.px, run.py, outer);
  graphics_.addColorStop(g, 0, "rgba(255, 140, 60, 0)");
  graphics_.addColorStop(g, 0.7, "rgba(255, 140, 60, 0.18)");
  graphics_.addColorStop(g, 1, "rgba(255, 190, 90, 0.55)");
  ctx.setFillGradient(g);
  ctx.beginPath();
  ctx.arc(run.px, run.py, outer, 0, FULL_TURN);
  ctx.fill();

  // Embers ride the unpulsed radius.
  ctx.setFillColor("#ffd27a");
  // Ten embers, a tenth of a turn apart, all turning at 2 radians per unit of run.t.
  for (int i = 0; i < 10; ++i) {
    const double a = 2 * run.t + i * FULL_TURN / 10;
    ctx.setGlobalAlpha(0.6 + 0.3 * std::sin(8 * run.t + i));
    ctx.beginPath();
    ctx.arc(run.px + r * std::cos(a), run.py + r * std::sin(a), 3.5, 0, FULL_TURN);
    ctx.fill();
  }
  ctx.setGlobalAlpha(1);
}

void WorldRenderer::drawPickups(Canvas2D& ctx, const Run& run, const VisibleBox& box) const {
  for (const Pickup& p : run.pickups) {
    if (!p.alive || !box.contains(p.x, p.y)) continue;
    SpriteId id = SpriteId::Coin;
    const char* glow = nullptr;
    switch (p.kind) {
      case PickupKind::Gem:
        // The tier is clamped to 0 .. 2, so any tier picks one of the three gem sprites.
        id = static_cast<SpriteId>(static_cast<int>(SpriteId::Gem0) + std::clamp(p.tier, 0, 2));
        break;
      case PickupKind::Coin: id = SpriteId::Coin; break;
      case PickupKind::Heart: id = SpriteId::Heart; glow = "#ffffff"; break;
      case PickupKind::Magnet: id = SpriteId::Magnet; glow = "#ffffff"; break;
      case PickupKind::Chest: id = SpriteId::Chest; glow = "#f3c86b"; break;
    }
    // A chest sits still; everything else bobs.
    const double bob = p.kind == PickupKind::Chest ? 0 : std::sin(p.bob) * 2;
    // The glow is painted before the sprite so it lies behind it.
    if (glow) {
      ctx.setGlobalAlpha(0.35 + 0.15 * std::sin(p.bob));
      ctx.setFillColor(glow);
      ctx.beginPath();
      ctx.arc(p.x, p.y - 8, 22, 0, FULL_TURN);
      ctx.fill();
      ctx.setGlobalAlpha(1);
    }
    blit(ctx, atlas_.get(id), p.x, p.y + bob, 1, 1, false);
  }
}

void WorldRenderer::sortByDepth(const Run& run, const VisibleBox& box) {
  depth_.clear();
  int seq = 0;
  for (int i = 0; i < static_cast<int>(run.enemies.size()); ++i) {
    const Enemy& e = run.enemies[i];
    // seq counts only visible enemies, so the hero's seq below is larger than every enemy's and it
    // is drawn last among equal y.
    if (e.alive && box.contains(e.x, e.y)) depth_.push_back({e.y, seq++, i});
  }
  // The hero is always added, whatever the box.
  depth_.push_back({run.py, seq, HERO});
  // Sorting on (y, list position) gives the stable order without the buffer
  // std::stable_sort would allocate: equal y keeps pool order, hero last.
  std::sort(depth_.begin(), depth_.end(), [](const DepthEntry& a, const DepthEntry& b) {
    return a.y < b.y || (a.y == b.y && a.seq < b.seq);
  });
}

void WorldRenderer::drawShadows(Canvas2D& ctx, const Run& run) const {
  ctx.setFillColor("rgba(0, 0, 0, 0.28)");
  for (const DepthEntry& d : depth_) {
    ctx.beginPath();
    if (d.enemy == HERO) {
      ctx.ellipse(run.px, run.py, 16, 5.6, 0, 0, FULL_TURN);
    } else {
      const Enemy& e = run.enemies[d.enemy];
      const double s = e.r * e.scale;
      // Fliers hover, so their shadow lies below them and smaller.
      if (e.kind == EnemyKind::Bat || e.kind == EnemyKind::Wisp) {
        ctx.ellipse(e.x, e.y + 14, 0.7 * s, 0.35 * s, 0, 0, FULL_TURN);
      } else {
        ctx.ellipse(e.x, e.y, s, 0.35 * s, 0, 0, FULL_TURN);
      }
    }
    ctx.fill();
  }
  // Nothing paints this path again; emptied, it need not be carried through
  // the transforms of the mirrored sprites that follow.
  ctx.beginPath();
}

void WorldRenderer::drawBlades(Canvas2D& ctx, const Run& run) const {
  const WeaponState* w = run.weapons.find(WeaponId::Blades);
  if (!w) return;
  // The level is clamped to 1 .. MAX_ITEM_LEVEL, so the table index stays in range for any stored
  // level.
  const BladesLevel& L = BLADES_LEVELS[std::clamp(w->lvl, 1, MAX_ITEM_LEVEL) - 1];
  const ImageId sword = atlas_.get(SpriteId::Sword).c;
  for (int k = 0; k < L.count; ++k) {
    const double a = w->ang + k * FULL_TURN / L.count;
    ctx.save();
    // The orbit is centred LAUNCH_HEIGHT units above the hero's feet.
    ctx.translate(run.px + L.radius * std::cos(a), run.py - LAUNCH_HEIGHT + L.radius * std::sin(a));
    ctx.rotate(a + PI);
    // A faint copy trails towards the hilt, then the blade itself.
    ctx.setGlobalAlpha(0.25);
    ctx.drawImage(sword, -10, -18, 20, 56);
    ctx.setGlobalAlpha(1);
    ctx.drawImage(sword, -10, -28, 20, 56);
    ctx.restore();
  }
}

void WorldRenderer::drawProjectiles(Canvas2D& ctx, const Run& run) const {
  const ImageId knife = atlas_.get(SpriteId::Knife).c;
  for (const Knife& kn : run.knives) {
    ctx.save();
    ctx.translate(kn.x, kn.y);
    ctx.rotate(std::atan2(kn.vy, kn.vx));  // the point leads
    ctx.drawImage(knife, -15, -5, 30, 10);
    ctx.restore();
  }
  const ImageId axe = atlas_.get(SpriteId::Axe).c;
  for (const Axe& ax : run.axes) {
    ctx.save();
    ctx.translate(ax.x, ax.y);
    ctx.rotate(ax.rot);
    ctx.drawImage(axe, -20, -20, 40, 40);
    ctx.restore();
  }
}

void WorldRenderer::drawArrows(Canvas2D& ctx, const Run& run, const Display& view, const VisibleBox& box) const {
  // bossRef is checked against the pool size before indexing.
  if (run.bossRef != NO_ENEMY && run.bossRef < static_cast<int>(run.enemies.size())) {
    const Enemy& b = run.enemies[run.bossRef];
    if (b.alive && !box.contains(b.x, b.y)) arrow(ctx, run, b.x, b.y, "#ff6b6b", view);
  }
  for (const Pickup& p : run.pickups) {
    if (p.alive && p.kind == PickupKind::Chest && !box.contains(p.x, p.y)) {
      arrow(ctx, run, p.x, p.y, "#f3c86b", view);
    }
  }
}

void WorldRenderer::arrow(Canvas2D& ctx, const Run& run, double x, double y, const char* color,
                          const Display& view) const {
  const double a = std::atan2(y - run.camY, x - run.camX);
  // The arrow keeps 30 units inside the left and right edges, 40 inside the
  // top and bottom, and slides along them.
  const double hx = view.screenW / 2 / view.zoom - 30;
  const double hy = view.screenH / 2 / view.zoom - 40;
  // d is the distance along a to the nearer edge of the inset box: at 1280 x 720, zoom 2, hx = 290
  // and hy = 140; at 45 degrees d = min(410, 198) = 198, so the arrow sits on the top or bottom
  // edge.
  double c = std::abs(std::cos(a));
  double s = std::abs(std::sin(a));
  // A direction straight along an axis would divide by zero; 0.001 makes that quotient huge, so
  // min picks the other edge.
  if (c == 0) c = 0.001;
  if (s == 0) s = 0.001;
  const double d = std::min(hx / c, hy / s);
  ctx.save();
  ctx.translate(run.camX + d * std::cos(a), run.camY + d * std::sin(a));
  ctx.rotate(a);
  ctx.beginPath();
  // The head points along +x, tip 14 units ahead, so the rotation by a aims it at the target.
  ctx.moveTo(14, 0);
  ctx.lineTo(-10, -11);
  ctx.lineTo(-5, 0);
  ctx.lineTo(-10, 11);
  ctx.closePath();
  // Stroke first: the fill then covers the inner half of the outline.
  ctx.setStrokeColor(OUTLINE_COLOR);
  ctx.setLineWidth(3);
  ctx.stroke();
  ctx.setFillColor(color);
  ctx.fill();
  ctx.restore();
}

}  // namespace orvalith
