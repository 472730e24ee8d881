#include "sim/stick.h"

#include <algorithm>
#include <cmath>

namespace orvalith {

void pullStickCentre(StickPose& p) {
  const double dx = p.x - p.ox;
  const double dy = p.y - p.oy;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > STICK_PULL_DISTANCE) {
    const double k = (d - STICK_PULL_DISTANCE) / d;
    p.ox += dx * k;
    p.oy += dy * k;
  }
}

void stickMovement(const StickPose& p, double& mx, double& my) {
  mx = 0;
  my = 0;
  // The movement feeds the simulation, so only sqrt (exact everywhere) is
  // used for lengths, never hypot.
  const double dx = p.x - p.ox;
  const double dy = p.y - p.oy;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d < STICK_DEAD_ZONE) return;
  const double m = std::min(1.0, d / STICK_RADIUS);
  mx = dx / d * m;
  my = dy / d * m;
}

}  // namespace orvalith
