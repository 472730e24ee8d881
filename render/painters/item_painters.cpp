/*
 * Paints the pickup and weapon sprites, each in its own logical size. Every function sets its
 * outline first, because paintIcon also draws these inside icons. Shapes are built back to front:
 * parts that need an edge use fillStroke, and highlights and small details use fillWith and stay
 * unoutlined.
 */
#include <numbers>

#include "render/painters/painters.h"

namespace orvalith {

namespace {
// Blades are outlined in deep blue rather than the usual near-black, so the
// steel reads as bright.
constexpr const char* STEEL_OUTLINE = "#1d4a63";
// Used only for the sword's guard and grip.
constexpr const char* HILT_OUTLINE = "#7a5418";
}  // namespace

void paintGem(const Pen& p, const ColorPair& colors) {
  Canvas2D& c = p.c;
  outline(c, 1.6, OUTLINE_COLOR);
  // The gradient spans y 1 to 19, the diamond's top and bottom points.
  fillGrad(p, 1, 19, colors.top, colors.bottom);
  polygon(c, {{8, 1}, {15, 8}, {8, 19}, {1, 8}});
  fillStroke(c);
  // The highlight is a small triangle on the upper left facet, filled only.
  polygon(c, {{8, 3}, {11, 8}, {8, 9}});
  fillWith(c, "rgba(255, 255, 255, 0.7)");
}

void paintCoin(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 1.8, "#8a5a1b");
  fillGrad(p, 0, 18, "#ffe48a", "#e0a225");
  // A radius of 7.5 about (9, 9) leaves 1.5 units inside the 18 x 18 image for the outline.
  disc(c, 9, 9, 7.5);
  fillStroke(c);

  // The inner ring is stroked only, in a lighter brown, over the gold fill.
  outline(c, 1.8, "#b97d1e");
  disc(c, 9, 9, 4.5);
  c.stroke();

  disc(c, 6.5, 6, 1.6);
  fillWith(c, "rgba(255, 255, 255, 0.7)");
}

void paintHeart(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 2, OUTLINE_COLOR);
  fillGrad(p, 2, 22, "#ff8f8f", "#e5484d");
  c.beginPath();
  c.moveTo(12, 21);
  // The two curves meet at the bottom point (12, 21) and at the notch (12, 6).
  c.bezierCurveTo(-4, 10, 4, -2, 12, 6);
  c.bezierCurveTo(20, -2, 28, 10, 12, 21);
  fillStroke(c);

  oval(c, 7, 8, 2.5, 1.6, -0.6);
  fillWith(c, "rgba(255, 255, 255, 0.65)");
}

void paintMagnet(const Pen& p) {
  Canvas2D& c = p.c;
  // Drawn with thick strokes alone: an outline would clog so small a shape.
  outline(c, 6, "#e5484d");
  c.beginPath();
  c.arc(12, 11, 7, std::numbers::pi, 0);  // clockwise from the left, over the top
  // The arms start at the arc's ends, 12 ∓ 7.
  c.moveTo(5, 11);
  c.lineTo(5, 19);
  c.moveTo(19, 11);
  c.lineTo(19, 19);
  c.stroke();

  // The width stays 6 from the red outline, so the pale tips are as thick as the arms; they cover
  // y 17 to 19 of each arm and reach two units beyond.
  c.setStrokeColor("#e8edf7");
  c.beginPath();
  c.moveTo(5, 17);
  c.lineTo(5, 21);
  c.moveTo(19, 17);
  c.lineTo(19, 21);
  c.stroke();
}

void paintChest(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 2.4, OUTLINE_COLOR);

  fillGrad(p, 12, 30, "#b97d4a", "#7a4a26");
  rrect(c, 2, 12, 32, 20, 4);
  fillStroke(c);

  fillGrad(p, 2, 14, "#d49a63", "#9c6235");
  // The lid's control point at y -2 puts the curve's peak at y 6; closePath draws its flat lower
  // edge at y 14.
  c.beginPath();
  c.moveTo(2, 14);
  c.quadraticCurveTo(18, -2, 34, 14);
  c.closePath();
  fillStroke(c);

  c.setFillColor("#f3c86b");
  // The lock comes after the lid so it covers the seam at y 12 to 14.
  rrect(c, 15, 12, 6, 9, 2);
  fillStroke(c);
}

void paintSword(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 1.8, STEEL_OUTLINE);

  // Shaded across the blade, bright edge on the left.
  const GradientId steel = p.g.createLinearGradient(4, 0, 16, 0);
  p.g.addColorStop(steel, 0, "#ffffff");
  p.g.addColorStop(steel, 0.5, "#bdefff");
  p.g.addColorStop(steel, 1, "#4cb6dd");
  c.setFillGradient(steel);
  polygon(c, {{10, 1}, {16, 12}, {14, 40}, {6, 40}, {4, 12}});
  fillStroke(c);

  // Only the colour changes here; the 1.8 width carries over to the centre ridge.
  c.setStrokeColor("rgba(255, 255, 255, 0.85)");
  segment(c, {10, 6}, {10, 37});
  c.stroke();

  // The guard and grip share this outline colour but take different fills.
  c.setStrokeColor(HILT_OUTLINE);
  c.setFillColor("#f3c86b");
  rrect(c, 1, 40, 18, 4.5, 2);
  fillStroke(c);
  c.setFillColor("#8a5a3b");
  rrect(c, 7.5, 44.5, 5, 8, 1.5);
  fillStroke(c);

  disc(c, 10, 54, 2.5);
  fillWith(c, "#f3c86b");
}

void paintKnife(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 1.4, STEEL_OUTLINE);
  fillGrad(p, 1, 9, "#ffffff", "#8fd8f2");
  polygon(c, {{29, 5}, {14, 1}, {12, 9}});
  fillStroke(c);
  // The handle comes after the blade, so its outline lies over the blade's butt at x 12.
  c.setFillColor("#3ccf86");
  rrect(c, 2, 3, 10, 4, 1.5);
  fillStroke(c);
}

void paintAxe(const Pen& p) {
  Canvas2D& c = p.c;
  outline(c, 2.2, OUTLINE_COLOR);

  // Between save and restore, the turn applies to the handle alone.
  c.save();
  c.translate(20, 20);
  c.rotate(-0.6);
  c.setFillColor("#8a5a3b");
  // The handle is centred on the origin, so the -0.6 rad turn pivots it about (20, 20).
  rrect(c, -3, -16, 6, 34, 2);
  fillStroke(c);
  c.restore();

  // The head is drawn after the handle so it covers the handle's top end.
  fillGrad(p, 2, 24, "#ffffff", "#9aa3bd");
  c.beginPath();
  c.moveTo(14, 6);
  c.quadraticCurveTo(30, -2, 38, 14);
  c.quadraticCurveTo(28, 14, 22, 22);
  c.closePath();
  fillStroke(c);
}

}  // namespace orvalith
