// The player's input to a run, in the two shapes the frame loop takes it:
// the movement the run is stepped with and the virtual stick it draws. The
// controls (ui/) produce both; they are defined here, on the lowest floor
// that uses them.
#pragma once

#include "sim/stick.h"

namespace orvalith {

// The wanted movement: length 0..1, y pointing down.
struct Movement {
  double x = 0, y = 0;
};

// The floating virtual stick, in window CSS pixels.
struct Stick {
  // The base's radius: full strength at this drag distance, and the knob
  // never leaves the base.
  static constexpr double RADIUS = STICK_RADIUS;

  bool active = false;    // a pointer is steering
  int id = -1;            // the steering pointer's id; -1 when none
  double ox = 0, oy = 0;  // centre
  double x = 0, y = 0;    // the steering pointer's last position
};

}  // namespace orvalith
