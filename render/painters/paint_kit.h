// The small vocabulary every painter is written in. Painters work in the
// logical units of their sprite: the context they get is already scaled to
// image pixels and has round joins and caps, so a painter never thinks about
// pixel density.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/canvas.h"

namespace orvalith {

// What a painter draws with: the image's context, and the graphics object
// that makes gradients for it.
struct Pen {
  Graphics& g;
  Canvas2D& c;
};

// A point of a painter's path, in the sprite's logical units. Its own type,
// not the run's Point: one name must not stand for two types in one program.
struct PaintPoint {
  double x, y;
};

// Sets the colour and width of the outlines that follow.
void outline(Canvas2D& c, double width, std::string_view color);
// Fills the current path and then outlines it, so the outline lies on top.
void fillStroke(Canvas2D& c);
// Fills the current path with a plain colour.
void fillWith(Canvas2D& c, std::string_view color);

// A vertical linear gradient from (0, y0) in colour a to (0, y1) in colour b.
GradientId grad(Graphics& g, double y0, double y1, std::string_view a, std::string_view b);
// Makes that gradient the fill of the shapes that follow.
void fillGrad(const Pen& p, double y0, double y1, std::string_view a, std::string_view b);

// Each of these starts a new path holding one shape.
void rrect(Canvas2D& c, double x, double y, double w, double h, double r);
void disc(Canvas2D& c, double x, double y, double r);
void oval(Canvas2D& c, double x, double y, double rx, double ry, double rotation = 0);
// A closed outline through the points (triangles, diamonds, polygons).
void polygon(Canvas2D& c, std::initializer_list<PaintPoint> points);
// The same without the closing edge: a fill still closes it, an outline does not.
void openPath(Canvas2D& c, std::initializer_list<PaintPoint> points);
// A single line segment as a new path.
void segment(Canvas2D& c, PaintPoint a, PaintPoint b);

// Two cartoon eyes (white, pupil, glint) of size s; each layer is drawn for
// both eyes before the next, so pupils never hide under the other eye's white.
void paintEyes(Canvas2D& c, double xL, double xR, double y, double s);

}  // namespace orvalith
