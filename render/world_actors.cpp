// The run's characters: sprite copies, monsters and the hero.
#include <algorithm>
#include <cmath>

#include "render/world_renderer.h"

namespace orvalith {

namespace {

constexpr double PI = FULL_TURN / 2;
constexpr const char* BAR_BACK = "rgba(10, 14, 24, 0.8)";

// Animation frame 0 .. count-1 from a clock counted in frames; the modulo is
// taken non-negative so any phase works. fmod is exact, so the remainder is
// taken before any conversion and every finite clock has its frame; a clock
// that is not finite shows frame 0.
int frameOf(double clock, int count) {
  const double f = std::fmod(std::floor(clock), count);  // in (-count, count), or NaN
  if (std::isnan(f)) return 0;
  return (static_cast<int>(f) + count) % count;
}

SpriteId offset(SpriteId first, int by) { return static_cast<SpriteId>(static_cast<int>(first) + by); }

SpriteId enemySprite(const Enemy& e) {
  const int f = frameOf(e.anim * (e.kind == EnemyKind::Bat ? 10 : 5), 2);
  switch (e.kind) {
    case EnemyKind::Slime: return offset(SpriteId::Slime0, std::clamp(e.tint, 0, 3));
    case EnemyKind::Bat: return offset(SpriteId::Bat0, f);
    case EnemyKind::Imp: return offset(SpriteId::Imp0, f);
    case EnemyKind::Wisp: return offset(SpriteId::Wisp0, f);
    case EnemyKind::Golem: return offset(SpriteId::Golem0, f);
    case EnemyKind::KingSlime: return SpriteId::KingSlime;
    case EnemyKind::Warlord: return offset(SpriteId::Warlord0, f);
  }
  return SpriteId::Slime0;
}

}  // namespace

void WorldRenderer::blit(Canvas2D& ctx, const Sprite& sprite, double x, double y, double sx, double sy,
                         bool flash) const {
  const ImageId image = flash && flashes_ ? sprite.flash : sprite.c;
  const double ax = std::abs(sx);
  const double w = sprite.w * ax;
  const double h = sprite.h * sy;
  if (sx >= 0) {
    ctx.drawImage(image, x - sprite.ax * sx, y - sprite.ay * sy, w, h);
    return;
  }
  // Mirrored about the vertical through x, the anchor staying on (x, y).
  ctx.save();
  ctx.translate(x, y);
  ctx.scale(-1, 1);
  ctx.drawImage(image, -sprite.ax * ax, -sprite.ay * sy, w, h);
  ctx.restore();
}

void WorldRenderer::drawEnemy(Canvas2D& ctx, const Run& run, const Enemy& e) const {
  // Slimes squash and stretch; the rest rely on their two frames.
  double sx = 1, sy = 1;
  if (e.kind == EnemyKind::Slime) {
    sx = 1 + 0.07 * std::sin(9 * e.anim);
    sy = 1 - 0.07 * std::sin(9 * e.anim);
  } else if (e.kind == EnemyKind::KingSlime) {
    sx = 1 + 0.06 * std::sin(5 * e.anim);
    sy = 1 - 0.06 * std::sin(5 * e.anim);
  }
  // Monsters face the hero; one straight above or below keeps facing right.
  const double dir = e.x > run.px ? -1 : 1;
  const bool marked = e.elite || e.boss;
  const char* markColor = e.boss ? "#ff6b6b" : "#f3c86b";

  if (marked) {
    ctx.setGlobalAlpha(0.55 + 0.25 * std::sin(6 * e.anim));
    ctx.setStrokeColor(markColor);
    ctx.setLineWidth(3);
    ctx.beginPath();
    ctx.ellipse(e.x, e.y, 1.15 * e.r, 0.42 * e.r, 0, 0, FULL_TURN);
    ctx.stroke();
    ctx.beginPath();  // painted: the sprite's transform need not carry it
    ctx.setGlobalAlpha(1);
  }

  const bool flier = e.kind == EnemyKind::Bat || e.kind == EnemyKind::Wisp;
  const double hover = flier ? 3 * std::sin(5 * e.anim) : 0;
  blit(ctx, atlas_.get(enemySprite(e)), e.x, e.y + hover, sx * e.scale * dir, sy * e.scale, e.flash > 0);

  // The bar appears with the first damage, so fresh arrivals stay uncluttered.
  if (marked && e.hp < e.maxHp) {
    const double bw = 2 * e.r;
    const double left = e.x - e.r;
    const double top = e.y + 8;
    ctx.setFillColor(BAR_BACK);
    ctx.fillRect(left - 1, top - 1, bw + 2, 7);
    ctx.setFillColor(markColor);
    ctx.fillRect(left, top, bw * std::max(0.0, e.hp / e.maxHp), 5);
  }
}

void WorldRenderer::drawPlayer(Canvas2D& ctx, const Run& run) const {
  const int frame = run.moving ? frameOf(run.walk, 4) : 0;
  const long heroIndex = run.cfg.hero - HEROES.data();
  const int hero = heroIndex >= 0 && heroIndex < HERO_COUNT ? static_cast<int>(heroIndex) : 0;
  const Sprite& sprite = atlas_.get(offset(SpriteId::HeroKael0, hero * 4 + frame));

  // Two hops per four-frame walk cycle; a slow breath at rest.
  const double lift = run.moving ? std::abs(std::sin(run.walk * PI / 2)) * 3 : std::sin(3 * run.t);
  // Only the long invulnerability after a Second Wind blinks, ten times a second.
  const bool dim = run.iframe > 0.5 && frameOf(20 * run.t, 2) == 1;
  if (dim) ctx.setGlobalAlpha(0.5);
  blit(ctx, sprite, run.px, run.py - lift, 0.85 * run.facing, 0.85, run.hurtFlash > 0.15);
  if (dim) ctx.setGlobalAlpha(1);

  const double bx = run.px - 23;
  const double by = run.py + 8;
  ctx.setFillColor(BAR_BACK);
  ctx.beginPath();
  ctx.roundRect(bx - 2, by - 2, 50, 9, 4);
  ctx.fill();
  const double f = run.maxHp > 0 ? std::clamp(run.hp / run.maxHp, 0.0, 1.0) : 0;
  ctx.setFillColor(f > 0.5 ? "#3ccf86" : (f > 0.25 ? "#f3c86b" : "#ff6b6b"));
  ctx.beginPath();
  // Never thinner than 2 units, so an empty bar still shows its colour.
  ctx.roundRect(bx, by, std::max(2.0, 46 * f), 5, 3);
  ctx.fill();
  ctx.beginPath();  // painted: the next sprites' transforms need not carry it
}

}  // namespace orvalith
