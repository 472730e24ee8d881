/*
 * Implements the painters' helpers. The setters change only the outline or fill settings. Each
 * shape builder begins a new path and leaves it neither filled nor stroked, for the caller to
 * finish. Every call to grad creates a new gradient from the Graphics object passed in.
 */
#include "render/painters/paint_kit.h"

#include <numbers>

namespace orvalith {

namespace {
// Used as the end angle, so arc and ellipse trace whole circles.
constexpr double FULL_CIRCLE = 2 * std::numbers::pi;
}

void outline(Canvas2D& c, double width, std::string_view color) {
  c.setStrokeColor(color);
  c.setLineWidth(width);
}

void fillStroke(Canvas2D& c) {
  // Filling comes first so the fill does not cover the inner half of the outline.
  c.fill();
  c.stroke();
}

void fillWith(Canvas2D& c, std::string_view color) {
  c.setFillColor(color);
  c.fill();
}

GradientId grad(Graphics& g, double y0, double y1, std::string_view a, std::string_view b) {
  // Because x is fixed at 0, the colour varies with y alone and applies across any x.
  const GradientId id = g.createLinearGradient(0, y0, 0, y1);
  g.addColorStop(id, 0, a);
  g.addColorStop(id, 1, b);
  return id;
}

void fillGrad(const Pen& p, double y0, double y1, std::string_view a, std::string_view b) {
  p.c.setFillGradient(grad(p.g, y0, y1, a, b));
}

void rrect(Canvas2D& c, double x, double y, double w, double h, double r) {
  c.beginPath();
  c.roundRect(x, y, w, h, r);
}

void disc(Canvas2D& c, double x, double y, double r) {
  c.beginPath();
  c.arc(x, y, r, 0, FULL_CIRCLE);
}

void oval(Canvas2D& c, double x, double y, double rx, double ry, double rotation) {
  c.beginPath();
  c.ellipse(x, y, rx, ry, rotation, 0, FULL_CIRCLE);
}

void openPath(Canvas2D& c, std::initializer_list<PaintPoint> points) {
  c.beginPath();
  // With an empty list, only beginPath runs, and a later fill or stroke draws nothing.
  bool first = true;
  for (const PaintPoint& pt : points) {
    if (first) {
      c.moveTo(pt.x, pt.y);
      first = false;
    } else {
      c.lineTo(pt.x, pt.y);
    }
  }
}

void polygon(Canvas2D& c, std::initializer_list<PaintPoint> points) {
  openPath(c, points);
  // closePath adds the edge from the last point back to the first.
  c.closePath();
}

void segment(Canvas2D& c, PaintPoint a, PaintPoint b) {
  c.beginPath();
  c.moveTo(a.x, a.y);
  c.lineTo(b.x, b.y);
}

void paintEyes(Canvas2D& c, double xL, double xR, double y, double s) {
  for (double x : {xL, xR}) {
    // With s = 4, each white is 4 by 5, each pupil has radius 2.2 and sits at (x + 0.8, y + 0.6),
    // and each glint has radius 0.88 and sits at (x + 1.6, y - 0.8).
    oval(c, x, y, s, 1.25 * s);
    fillWith(c, "#fff");
  }
  for (double x : {xL, xR}) {
    disc(c, x + 0.2 * s, y + 0.15 * s, 0.55 * s);
    fillWith(c, "#1b1430");
  }
  for (double x : {xL, xR}) {
    disc(c, x + 0.4 * s, y - 0.2 * s, 0.22 * s);
    fillWith(c, "#fff");
  }
}

}  // namespace orvalith
