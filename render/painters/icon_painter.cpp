/*
 * Paints the 48 x 48 interface icons, choosing the picture by comparing the id with each known
 * string in turn; an id that matches none draws nothing. Several icons reuse the item painters
 * through place, which moves, turns and scales them into the icon. The others are built here from
 * the paint kit's shapes. The outline set at the start applies to those direct shapes until an
 * icon sets its own.
 */
#include <cmath>
#include <numbers>

#include "render/painters/painters.h"

namespace orvalith {

namespace {

constexpr double PI = std::numbers::pi;

// Draws another painter's picture moved to (x, y), turned by a and scaled by
// s, leaving the icon's own drawing state as it was.
template <typename Paint>
void place(const Pen& p, double x, double y, double a, double s, Paint paint) {
  // Given this order, the picture's origin lands on (x, y) and the picture turns about that point;
  // s scales it in its own units.
  p.c.save();
  p.c.translate(x, y);
  p.c.rotate(a);
  p.c.scale(s, s);
  paint();
  p.c.restore();
}

void paintWhirl(Canvas2D& c) {
  c.beginPath();
  // The outer arc runs from 0.2 rad to 1.6π and the inner one from 0.8 rad to 2π, so each leaves a
  // gap; both are stroked only.
  c.arc(24, 24, 16, 0.2, 1.6 * PI);
  outline(c, 5, "#7ef0ff");
  c.stroke();
  c.beginPath();
  c.arc(24, 24, 10, 0.8, 2 * PI);
  outline(c, 2.5, "#ffffff");
  c.stroke();
}

void paintHalo(const Pen& p) {
  Canvas2D& c = p.c;
  // Transparent at radius 4, the colour deepens to full orange at radius 20, the disc's edge.
  const GradientId glow = p.g.createRadialGradient(24, 24, 4, 24, 24, 20);
  p.g.addColorStop(glow, 0, "rgba(255, 200, 80, 0)");
  p.g.addColorStop(glow, 0.6, "#ffb36b");
  p.g.addColorStop(glow, 1, "#e5622e");
  c.setFillGradient(glow);
  disc(c, 24, 24, 20);
  c.fill();
  for (int k = 0; k < 6; ++k) {
    // Six dots 60° apart on a circle of radius 15; k = 1 gives about (31.5, 37.0).
    const double a = k * 2 * PI / 6;
    disc(c, 24 + 15 * std::cos(a), 24 + 15 * std::sin(a), 3);
    fillWith(c, "#fff2b0");
  }
}

void paintShield(const Pen& p) {
  Canvas2D& c = p.c;
  // The gradient spans y 4 to 44, the shield's full height.
  fillGrad(p, 4, 44, "#e8edf7", "#7d86a8");
  c.beginPath();
  c.moveTo(24, 4);
  c.lineTo(42, 10);
  c.quadraticCurveTo(42, 34, 24, 44);
  c.quadraticCurveTo(6, 34, 6, 10);
  c.closePath();
  fillStroke(c);
}

}  // namespace

void paintIcon(const Pen& p, std::string_view id) {
  Canvas2D& c = p.c;
  outline(c, 3, OUTLINE_COLOR);

  if (id == "blade") {
    place(p, 12, 4, 0.5, 0.75, [&] { paintSword(p); });
    // A further quarter turn crosses the second sword over the first.
    place(p, 36, 2, 0.5 + PI / 2, 0.65, [&] { paintSword(p); });
  } else if (id == "knife") {
    // The three knives sit at y 12, 23 and 34, each tilted by -0.25 rad.
    for (int k = 0; k < 3; ++k) place(p, 6, 12 + 11 * k, -0.25, 1, [&] { paintKnife(p); });
  } else if (id == "whirl") {
    paintWhirl(c);
  } else if (id == "storm") {
    c.setFillColor("#ffe14d");
    polygon(c, {{28, 2}, {12, 26}, {22, 26}, {16, 46}, {36, 18}, {25, 18}});
    fillStroke(c);
  } else if (id == "halo") {
    paintHalo(p);
  } else if (id == "axe") {
    place(p, 4, 4, 0, 1, [&] { paintAxe(p); });
  } else if (id == "might") {
    c.setFillColor("#9aa3bd");
    rrect(c, 6, 18, 36, 14, 5);
    fillStroke(c);
    polygon(c, {{24, 4}, {28, 14}, {20, 14}});
    fillWith(c, "#f3c86b");
  } else if (id == "haste") {
    c.setFillColor("#ffd9b0");
    disc(c, 24, 24, 16);
    fillStroke(c);
    // Two hands from the centre, drawn as one stroked path.
    c.beginPath();
    c.moveTo(24, 24);
    c.lineTo(24, 13);
    c.moveTo(24, 24);
    c.lineTo(32, 28);
    outline(c, 3.5, "#2ea9d5");
    c.stroke();
  } else if (id == "boots") {
    c.setFillColor("#8a5a3b");
    polygon(c, {{14, 6}, {28, 6}, {28, 30}, {42, 34}, {42, 42}, {12, 42}});
    fillStroke(c);
    polygon(c, {{30, 12}, {44, 8}, {36, 18}});
    fillWith(c, "#f3c86b");
  } else if (id == "magnet") {
    // The 24-unit magnet at scale 1.8 is 43.2 wide, so at offset 2 it ends at 45.2.
    place(p, 2, 2, 0, 1.8, [&] { paintMagnet(p); });
  } else if (id == "vitality" || id == "heal") {
    // Healing and extra health show the same heart.
    place(p, 0, 2, 0, 2, [&] { paintHeart(p); });
  } else if (id == "armor") {
    paintShield(p);
  } else if (id == "gold") {
    // The 18-unit coin doubles to 36, and offset 6 centres it between 6 and 42.
    place(p, 6, 6, 0, 2, [&] { paintCoin(p); });
  } else if (id == "chest") {
    // The 36 x 34 chest at scale 1.1 becomes about 39.6 x 37.4.
    place(p, 4, 6, 0, 1.1, [&] { paintChest(p); });
  }
}

}  // namespace orvalith
