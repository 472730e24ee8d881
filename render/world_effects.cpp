// The run's transient effects: rings, lightning bolts, particles and floating
// texts, each list drawn in creation order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/number_text.h"
#include "render/world_renderer.h"

namespace orvalith {

namespace {

// The whirl slash is the only ring of this colour; it alone gets the sweep.
constexpr const char* WHIRL_COLOR = "#7ef0ff";

}  // namespace

void WorldRenderer::drawRings(Canvas2D& ctx, const Run& run) const {
  for (const Ring& r : run.rings) {
    const double q = 1 - r.life / r.max;  // 0 when new, 1 when gone
    const double radius = r.r * (0.4 + 0.6 * q);
    ctx.setGlobalAlpha(1 - q);
    ctx.setStrokeColor(r.color);
    ctx.setLineWidth(r.width * (1 - 0.6 * q));
    ctx.beginPath();
    ctx.arc(r.x, r.y, radius, 0, FULL_TURN);
    ctx.stroke();
    if (std::strcmp(r.color, WHIRL_COLOR) == 0) {
      // The sweep turns through 6 radians over the ring's life.
      ctx.setStrokeColor("#ffffff");
      ctx.setLineWidth(4);
      ctx.beginPath();
      ctx.arc(r.x, r.y, radius, 6 * q, 6 * q + 2.2);
      ctx.stroke();
    }
  }
  if (!run.rings.empty()) ctx.setGlobalAlpha(1);
}

void WorldRenderer::drawBolts(Canvas2D& ctx, const Run& run) const {
  for (const Bolt& b : run.bolts) {
    // Fully opaque until the last 0.1 s, then a linear fade.
    ctx.setGlobalAlpha(std::min(1.0, b.life / 0.1));
    // A wide soft glow under a thin bright core.
    for (int pass = 0; pass < 2; ++pass) {
      ctx.setStrokeColor(pass == 0 ? "rgba(255, 225, 77, 0.35)" : "#fff6b0");
      ctx.setLineWidth(pass == 0 ? 8 : 3.5);
      ctx.beginPath();
      ctx.moveTo(b.pts[0].x, b.pts[0].y);
      for (std::size_t i = 1; i < b.pts.size(); ++i) ctx.lineTo(b.pts[i].x, b.pts[i].y);
      ctx.stroke();
    }
  }
  if (!run.bolts.empty()) ctx.setGlobalAlpha(1);
}

void WorldRenderer::drawParticles(Canvas2D& ctx, const Run& run) const {
  for (const Particle& p : run.particles) {
    ctx.setGlobalAlpha(std::min(1.0, p.life / p.max * 1.5));
    ctx.setFillColor(p.color);
    ctx.beginPath();
    ctx.arc(p.x, p.y, p.size, 0, FULL_TURN);
    ctx.fill();
  }
  if (!run.particles.empty()) ctx.setGlobalAlpha(1);
}

void WorldRenderer::drawTexts(Canvas2D& ctx, const Run& run) const {
  // Both settings stay on the context, so later strokes also join round.
  ctx.setTextAlign(TextAlign::Center);
  ctx.setLineJoin(LineJoin::Round);
  char font[96];
  for (const FloatingText& ft : run.texts) {
    ctx.setGlobalAlpha(std::min(1.0, ft.life * 2.5));
    // The size as a script would print it in a CSS text.
    std::snprintf(font, sizeof font, "700 %spx Fredoka, system-ui, sans-serif",
                  DecimalText(ft.size, Notation::Script).c_str());
    ctx.setFont(font);
    // x is the centre and y the baseline; the dark outline goes under the fill.
    ctx.setLineWidth(4);
    ctx.setStrokeColor("rgba(10, 14, 24, 0.85)");
    ctx.strokeText(ft.text(), ft.x, ft.y);
    ctx.setFillColor(ft.color);
    ctx.fillText(ft.text(), ft.x, ft.y);
  }
  if (!run.texts.empty()) ctx.setGlobalAlpha(1);
}

}  // namespace orvalith
