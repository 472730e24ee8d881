/*
 * Paints the monster sprites. Slimes are drawn at whatever w x h the caller gives, with every
 * measure a fraction of w or h, and may carry a crown. The other monsters have fixed sizes and
 * take one animation value that moves their legs, wings, flame tip or cape. Legs, wings and capes
 * are drawn before the body so the body covers their roots, and each function sets its outline
 * before its first shape.
 */
#include <algorithm>

#include "render/painters/painters.h"

namespace orvalith {

void paintSlime(const Pen& p, const ColorPair& colors, double w, double h, bool crowned) {
  Canvas2D& c = p.c;
  // The crowned dome starts lower, leaving room for the crown above it.
  const double top = crowned ? 0.22 * h : 4;
  // Above w = 65 the outline grows with size: w = 104 gives width 4, and anything narrower stays
  // at 2.5.
  outline(c, std::max(2.5, w / 26), OUTLINE_COLOR);

  // The gradient runs from the dome's top to the image's bottom, so the shading stretches with the
  // size.
  fillGrad(p, top, h, colors.top, colors.bottom);
  c.beginPath();
  // The base corners sit 3 units inside the image so the outline is not cut off; closePath draws a
  // flat bottom at h - 3.
  c.moveTo(3, h - 3);
  c.bezierCurveTo(0, 0.45 * h, 0.22 * w, top, w / 2, top);
  c.bezierCurveTo(0.78 * w, top, w, 0.45 * h, w - 3, h - 3);
  c.closePath();
  fillStroke(c);

  oval(c, 0.3 * w, top + 0.25 * (h - top), 0.08 * w, 0.05 * w, -0.5);
  fillWith(c, "rgba(255, 255, 255, 0.45)");

  // With w = 40 the eyes are at x 14.4 and 25.6, with size 3.6, a little below the dome's middle.
  paintEyes(c, 0.36 * w, 0.64 * w, top + 0.48 * (h - top), 0.09 * w);

  if (!crowned) return;
  const double cx = w / 2;
  const double cw = 0.42 * w;
  // The crown's base, at 0.24h, sits just below the dome top at 0.22h so the two overlap. With h =
  // 50 the base is at y 12, the side spikes at 4, the dips at 8.5 and the centre spike at 2.
  const double cy = 0.24 * h;
  c.setFillColor("#f3c86b");
  // This width overrides the slime's outline width for the crown and its jewel; the colour stays
  // the same.
  c.setLineWidth(2.5);
  polygon(c, {{cx - cw / 2, cy},
              {cx - cw / 2, cy - 0.16 * h},
              {cx - cw / 4, cy - 0.07 * h},
              {cx, cy - 0.2 * h},
              {cx + cw / 4, cy - 0.07 * h},
              {cx + cw / 2, cy - 0.16 * h},
              {cx + cw / 2, cy}});
  fillStroke(c);
  disc(c, cx, cy - 0.06 * h, 0.03 * w);
  fillWith(c, "#e5484d");
}

void paintBat(const Pen& p, bool wingsUp) {
  Canvas2D& c = p.c;
  // Raising the wings moves both the curve's control point (y 4 instead of 26) and the tip (y 8
  // instead of 24).
  const double cy = wingsUp ? 4 : 26;
  const double tipY = wingsUp ? 8 : 24;
  outline(c, 2.2, OUTLINE_COLOR);

  c.setFillColor("#6d3fd6");
  c.beginPath();
  // Each wing starts and ends on the body's centre line, between y 16 and 24. Without closePath,
  // the fill closes the shape while the outline skips the edge that the body covers.
  c.moveTo(22, 16);
  c.quadraticCurveTo(8, cy, 1, tipY);
  c.quadraticCurveTo(10, 20, 22, 24);
  fillStroke(c);
  c.beginPath();
  c.moveTo(22, 16);
  c.quadraticCurveTo(36, cy, 43, tipY);
  c.quadraticCurveTo(34, 20, 22, 24);
  fillStroke(c);

  // Body and ears share one gradient so the ears read as part of the head.
  c.setFillGradient(grad(p.g, 8, 30, "#a07bff", "#5b33c2"));
  disc(c, 22, 19, 9);
  fillStroke(c);
  openPath(c, {{15, 13}, {16, 5}, {20, 11}});
  fillStroke(c);
  openPath(c, {{29, 13}, {28, 5}, {24, 11}});
  fillStroke(c);

  for (double x : {19.0, 25.0}) {
    disc(c, x, 18, 2.2);
    fillWith(c, "#ffe14d");
  }

  // The two fangs are filled only.
  polygon(c, {{19, 23}, {20, 26}, {21, 23}});
  fillWith(c, "#fff");
  polygon(c, {{23, 23}, {24, 26}, {25, 23}});
  fillWith(c, "#fff");
}

void paintImp(const Pen& p, double t) {
  Canvas2D& c = p.c;
  outline(c, 2.4, OUTLINE_COLOR);

  // Both legs end at y = 40.
  c.setFillColor("#9c2f2f");
  // With t = 2 the left leg spans y 28 to 40 and the right one 32 to 40.
  rrect(c, 12, 30 - t, 6, 10 + t, 3);
  fillStroke(c);
  rrect(c, 22, 30 + t, 6, 10 - t, 3);
  fillStroke(c);

  fillGrad(p, 6, 34, "#ff8a5b", "#d63a2f");
  // The body oval spans y 8 to 34, inside the gradient's 6 to 34.
  oval(c, 20, 21, 14, 13);
  fillStroke(c);

  c.setFillColor("#fff2d6");
  c.beginPath();
  c.moveTo(9, 13);
  c.quadraticCurveTo(4, 6, 7, 0);
  c.quadraticCurveTo(10, 7, 14, 10);
  fillStroke(c);
  c.beginPath();
  c.moveTo(31, 13);
  c.quadraticCurveTo(36, 6, 33, 0);
  c.quadraticCurveTo(30, 7, 26, 10);
  fillStroke(c);

  for (double x : {15.0, 25.0}) {
    oval(c, x, 19, 3, 3.6);
    fillWith(c, "#ffe14d");
  }
  // Each pupil sits half a unit right of and half a unit below its eye's centre.
  for (double x : {15.5, 25.5}) {
    disc(c, x, 19.5, 1.5);
    fillWith(c, "#1b1430");
  }

  c.beginPath();
  c.moveTo(14, 27);
  c.quadraticCurveTo(20, 31, 26, 27);
  // The mouth is stroked only, with its own thinner dark red line.
  outline(c, 1.8, "#5c1414");
  c.stroke();
}

void paintWisp(const Pen& p, double t) {
  Canvas2D& c = p.c;
  // A dark blue outline: the usual near-black would look heavy on a glow.
  outline(c, 2, "#1a3d66");

  fillGrad(p, 0, 34, "#d6fbff", "#2ea9d5");
  c.beginPath();
  // The offset t moves only the flame's tip; both curves start and end there and meet at the
  // bottom point (14, 30).
  c.moveTo(14, 2 + t);
  c.bezierCurveTo(26, 10, 26, 24, 14, 30);
  c.bezierCurveTo(2, 24, 2, 10, 14, 2 + t);
  fillStroke(c);

  for (double x : {10.0, 18.0}) {
    oval(c, x, 18, 2.6, 3.2);
    fillWith(c, "#ffffff");
  }
  for (double x : {10.5, 18.5}) {
    disc(c, x, 18.5, 1.3);
    fillWith(c, "#123");
  }
}

void paintGolem(const Pen& p, double t) {
  Canvas2D& c = p.c;
  outline(c, 3, OUTLINE_COLOR);

  // Both legs end at y = 64.
  c.setFillColor("#6d7499");
  // With t = 4 the left leg spans y 46 to 64 and the right one 54 to 64.
  rrect(c, 14, 50 - t, 14, 14 + t, 5);
  fillStroke(c);
  rrect(c, 36, 50 + t, 14, 14 - t, 5);
  fillStroke(c);

  fillGrad(p, 8, 56, "#a9b0d4", "#5d6590");
  polygon(c, {{10, 50}, {6, 24}, {18, 8}, {46, 6}, {58, 22}, {54, 52}});
  fillStroke(c);

  // The green cap over the head's upper edge is filled only.
  c.beginPath();
  c.moveTo(18, 9);
  c.quadraticCurveTo(32, 0, 46, 7);
  c.quadraticCurveTo(32, 13, 18, 9);
  fillWith(c, "#3ccf86");

  // Each crack is stroked on its own, because segment starts a new path.
  outline(c, 2, "rgba(20, 26, 43, 0.45)");
  segment(c, {20, 40}, {28, 34});
  c.stroke();
  segment(c, {40, 44}, {46, 36});
  c.stroke();

  // The glowing eyes are filled only.
  oval(c, 24, 26, 4, 3);
  fillWith(c, "#7ef0ff");
  oval(c, 40, 26, 4, 3);
  fillWith(c, "#7ef0ff");
}

void paintWarlord(const Pen& p, double t) {
  Canvas2D& c = p.c;
  outline(c, 4, OUTLINE_COLOR);

  c.setFillColor("#4a1d2e");
  // The offset t spreads the cape's lower corners, like the hero's n.
  polygon(c, {{30, 70}, {120, 70}, {134 + t, 150}, {16 - t, 150}});
  fillStroke(c);

  // Both legs end at y = 156.
  c.setFillColor("#2a2f45");
  // With t = 4 the left leg spans y 118 to 156 and the right one 126 to 156.
  rrect(c, 48, 122 - t, 22, 34 + t, 8);
  fillStroke(c);
  rrect(c, 82, 122 + t, 22, 34 - t, 8);
  fillStroke(c);

  fillGrad(p, 60, 130, "#6b7390", "#2a2f45");
  rrect(c, 34, 62, 84, 70, 22);
  fillStroke(c);

  c.setFillColor("#e5484d");
  polygon(c, {{76, 76}, {88, 96}, {76, 116}, {64, 96}});
  fillStroke(c);

  fillGrad(p, 10, 70, "#8a93b3", "#3a4060");
  // The helmet dome rises from y 62; closePath draws its flat base along the body's top edge.
  c.beginPath();
  c.moveTo(40, 62);
  c.bezierCurveTo(40, 8, 112, 8, 112, 62);
  c.closePath();
  fillStroke(c);

  c.setFillColor("#fff2d6");
  c.beginPath();
  // The horns run from the helmet's sides up to the top edge, y = 0.
  c.moveTo(44, 30);
  c.quadraticCurveTo(18, 22, 16, 0);
  c.quadraticCurveTo(30, 16, 50, 20);
  fillStroke(c);
  c.beginPath();
  c.moveTo(108, 30);
  c.quadraticCurveTo(134, 22, 136, 0);
  c.quadraticCurveTo(122, 16, 102, 20);
  fillStroke(c);

  // The dark visor slot is filled only, and the red eyes are drawn over it.
  rrect(c, 52, 36, 48, 14, 6);
  fillWith(c, "#10131f");

  oval(c, 64, 43, 6, 4);
  fillWith(c, "#ff4d4d");
  oval(c, 88, 43, 6, 4);
  fillWith(c, "#ff4d4d");
}

}  // namespace orvalith
