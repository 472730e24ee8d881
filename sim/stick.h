// The virtual stick's arithmetic: how a dragged pointer pulls the stick's
// centre along and what movement the stick gives. The controls (ui/) keep
// the stick and call these; a replay stores a stick's movement as the
// pointer positions that made it and gets the movement back from the same
// arithmetic, bit for bit.
#pragma once

namespace orvalith {

// The base's radius: full strength at this drag distance, and the knob never
// leaves the base.
inline constexpr double STICK_RADIUS = 56;
// Below this drag distance the stick gives no movement.
inline constexpr double STICK_DEAD_ZONE = 6;
// Beyond this distance the centre is dragged along behind the pointer.
inline constexpr double STICK_PULL_DISTANCE = 1.6 * STICK_RADIUS;

// Where the stick stands, in window CSS pixels.
struct StickPose {
  double ox = 0, oy = 0;  // centre
  double x = 0, y = 0;    // the steering pointer's last position
};

// After the pointer moved to (p.x, p.y): a centre further than the pull
// distance is dragged along so that it trails the pointer at exactly that
// distance, and reversing direction then responds at once.
void pullStickCentre(StickPose& p);

// The movement the stick gives: towards the pointer, of length drag distance
// / radius up to 1, nothing inside the dead zone.
void stickMovement(const StickPose& p, double& mx, double& my);

}  // namespace orvalith
