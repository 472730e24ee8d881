#include "ui/nearest_action.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvalith {

namespace {

// Boxes that touch or overlap by up to a pixel (rounding, borders) still
// count as beyond one another.
constexpr double EDGE_SLACK = 1;
constexpr double ACROSS_WEIGHT = 2;

bool laidOut(const LayoutBox& b) { return b.width > 0 && b.height > 0; }

// The box's extent along the direction's axis and across it, turned so that
// the direction points towards larger values.
struct Span {
  double lo, hi;
};

Span along(const LayoutBox& b, Nav d) {
  switch (d) {
    case Nav::Down: return {b.y, b.y + b.height};
    case Nav::Up: return {-(b.y + b.height), -b.y};
    case Nav::Right: return {b.x, b.x + b.width};
    default: return {-(b.x + b.width), -b.x};
  }
}

Span across(const LayoutBox& b, Nav d) {
  return d == Nav::Up || d == Nav::Down ? Span{b.x, b.x + b.width} : Span{b.y, b.y + b.height};
}

double centre(Span s) { return (s.lo + s.hi) / 2; }

// How far apart two spans lie; 0 when they overlap.
double gapBetween(Span a, Span b) { return std::max({0.0, b.lo - a.hi, a.lo - b.hi}); }

Nav opposite(Nav d) {
  switch (d) {
    case Nav::Down: return Nav::Up;
    case Nav::Up: return Nav::Down;
    case Nav::Right: return Nav::Left;
    default: return Nav::Right;
  }
}

}  // namespace

int actionInDirection(std::span<const LayoutBox> boxes, int from, Nav direction) {
  if (from < 0 || static_cast<std::size_t>(from) >= boxes.size()) return -1;
  const LayoutBox& f = boxes[static_cast<std::size_t>(from)];
  if (!laidOut(f)) return -1;
  const Span fs = along(f, direction);
  const Span fa = across(f, direction);

  int best = -1;
  double bestScore = std::numeric_limits<double>::infinity();
  double bestOffset = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const LayoutBox& c = boxes[i];
    if (static_cast<int>(i) == from || !laidOut(c)) continue;
    const Span cs = along(c, direction);
    if (cs.lo < fs.hi - EDGE_SLACK) continue;
    const Span ca = across(c, direction);
    const double score = std::max(0.0, cs.lo - fs.hi) + ACROSS_WEIGHT * gapBetween(fa, ca);
    const double offset = std::abs(centre(ca) - centre(fa));
    if (score < bestScore - EDGE_SLACK || (score <= bestScore + EDGE_SLACK && offset < bestOffset)) {
      bestScore = std::min(score, bestScore);
      bestOffset = offset;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  if (direction == Nav::Left || direction == Nav::Right) return from;

  // Wrapping: the action whose near edge lies furthest the other way, and
  // of those the nearest across.
  const Nav back = opposite(direction);
  double bestEdge = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const LayoutBox& c = boxes[i];
    if (static_cast<int>(i) == from || !laidOut(c)) continue;
    const double edge = -along(c, back).hi;  // the top when wrapping down, minus the bottom when up
    const double offset = std::abs(centre(across(c, direction)) - centre(fa));
    if (edge < bestEdge - EDGE_SLACK || (edge <= bestEdge + EDGE_SLACK && offset < bestOffset)) {
      bestEdge = std::min(bestEdge, edge);
      bestOffset = offset;
      best = static_cast<int>(i);
    }
  }
  return best >= 0 ? best : from;
}

}  // namespace orvalith
