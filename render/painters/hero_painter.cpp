/*
 * Draws a hero sprite in its 64 x 72 logical units, back to front: cape, legs, armoured body,
 * chest diamond and head, then the palette's headgear, then eyes, cheeks and mouth. The headgear
 * comes after the head so it covers the skull, and before the eyes so no hat hides them. The
 * walking offset n moves only the legs' tops and the cape's lower corners, so the feet stay
 * planted.
 */
#include "render/painters/painters.h"

namespace orvalith {

namespace {

void paintHeadgear(const Pen& p, const HeroPalette& palette) {
  Canvas2D& c = p.c;
  // Every part of the headgear shares one gradient, so brim, cone and tip
  // shade as one piece.
  const GradientId helm = grad(p.g, 4, 22, palette.helm.top, palette.helm.bottom);
  // Each of the four HeroHat values draws its own shape; the switch has no default branch.
  switch (palette.hat) {
    case HeroHat::Helm:
      c.setFillGradient(helm);
      c.beginPath();
      c.moveTo(17, 22);
      c.bezierCurveTo(17, 2, 47, 2, 47, 22);
      c.bezierCurveTo(40, 16, 24, 16, 17, 22);
      fillStroke(c);
      // The small gold point on top is filled only, with no outline.
      polygon(c, {{29, 7}, {32, 0}, {35, 7}});
      fillWith(c, "#f3c86b");
      break;
    case HeroHat::Hood:
      c.setFillGradient(helm);
      c.beginPath();
      c.moveTo(16, 28);
      c.bezierCurveTo(12, 4, 52, 4, 48, 28);
      c.lineTo(44, 20);
      c.bezierCurveTo(38, 13, 26, 13, 20, 20);
      c.closePath();
      fillStroke(c);
      // The hood's pointed tail is an open path: its fill closes back to (40, 8), but the outline
      // leaves that edge undrawn.
      openPath(c, {{40, 8}, {52, 2}, {46, 14}});
      fillStroke(c);
      break;
    case HeroHat::Wizard:
      c.setFillGradient(helm);
      // The brim comes first so the cone covers its upper half.
      oval(c, 32, 15, 19, 5);
      fillStroke(c);
      // The cone's tip reaches above the image and is cut off there.
      c.beginPath();
      c.moveTo(20, 14);
      c.quadraticCurveTo(30, -10, 44, -2);
      c.quadraticCurveTo(38, 4, 44, 14);
      c.closePath();
      fillStroke(c);
      disc(c, 31, 8, 2.5);
      fillWith(c, "#f3e58a");
      break;
    case HeroHat::Horned:
      c.setFillGradient(helm);
      c.beginPath();
      c.moveTo(17, 23);
      c.bezierCurveTo(17, 4, 47, 4, 47, 23);
      // The line back to the start gives the helm a flat rim, where the plain Helm uses a second
      // curve for a curved underside.
      c.lineTo(17, 23);
      fillStroke(c);
      // The horns start at the helm's sides (x 18 and 46, y 14) and curve up to the top edge, y =
      // 0.
      c.setFillColor("#fff2d6");
      c.beginPath();
      c.moveTo(18, 14);
      c.quadraticCurveTo(8, 10, 8, 0);
      c.quadraticCurveTo(14, 8, 21, 9);
      fillStroke(c);
      c.beginPath();
      c.moveTo(46, 14);
      c.quadraticCurveTo(56, 10, 56, 0);
      c.quadraticCurveTo(50, 8, 43, 9);
      fillStroke(c);
      break;
  }
}

}  // namespace

void paintHero(const Pen& p, const HeroPalette& palette, double n) {
  Canvas2D& c = p.c;
  // This outline holds until the mouth, which sets its own.
  outline(c, 2.5, OUTLINE_COLOR);

  c.setFillColor(palette.cape);
  // With n = 2 the lower corners move from x 50 and 14 out to 52 and 12.
  polygon(c, {{18, 34}, {46, 34}, {50 + n, 62}, {14 - n, 62}});
  fillStroke(c);

  // Both legs end on the anchor line y = 66; only their tops move.
  c.setFillColor("#2a3550");
  // With n = 3 the left leg spans y 49 to 66 and the right one 55 to 66.
  rrect(c, 22, 52 - n, 8, 14 + n, 4);
  fillStroke(c);
  rrect(c, 34, 52 + n, 8, 14 - n, 4);
  fillStroke(c);

  // The gradient spans y 32 to 58, the body rectangle's exact height.
  fillGrad(p, 32, 58, palette.armor.top, palette.armor.bottom);
  rrect(c, 17, 32, 30, 26, 10);
  fillStroke(c);

  polygon(c, {{32, 37}, {37, 45}, {32, 53}, {27, 45}});
  fillWith(c, "#f3c86b");

  c.setFillColor("#ffd9b0");
  // The head disc spans y 8 to 36, so it overlaps the top of the body at y 32.
  disc(c, 32, 22, 14);
  fillStroke(c);

  paintHeadgear(p, palette);

  for (double x : {27.0, 37.0}) {
    disc(c, x, 24, 2.4);
    fillWith(c, "#1b1430");
  }
  // Each glint sits one unit right of and one unit above its pupil.
  for (double x : {28.0, 38.0}) {
    disc(c, x, 23, 0.9);
    fillWith(c, "#fff");
  }

  for (double x : {23.0, 41.0}) {
    oval(c, x, 29, 3, 1.8);
    fillWith(c, "rgba(255, 120, 120, 0.45)");
  }

  c.beginPath();
  c.moveTo(29, 30);
  c.quadraticCurveTo(32, 32.5, 35, 30);
  // A thinner brown line, stroked only, so the mouth has no fill.
  outline(c, 1.6, "#a5552c");
  c.stroke();
}

}  // namespace orvalith
