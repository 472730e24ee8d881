// What drawing a frame does to a run: the camera eases towards the hero, the
// shake (while above 0) draws its offset from `fx`, and the size of the
// visible world is written back where the director, far recycling and the
// storm weapon read it. These change the run, so they belong to the run's
// rules and not to the drawing: anything that stands in for the display (a
// headless replay of a run) must do exactly this once per drawn frame.
//
// Who calls: the world renderer, once per displayed frame whenever a run
// exists (running, paused or over), after that frame's step.
#pragma once

#include "sim/run.h"

namespace orvalith {

// The screen shake's offset for this frame, in world units.
struct ShakeOffset {
  double x = 0, y = 0;
};

// screenW and screenH are the view's size in CSS pixels; zoom is CSS pixels
// per world unit.
ShakeOffset advanceView(Run& run, double screenW, double screenH, double zoom);

// advanceView's arguments.
struct ViewArgs {
  double screenW = 0, screenH = 0, zoom = 1;
};

// What a run shown on a screen of screenW x screenH CSS pixels at zoom
// advances its view with: a daily run's daily view (sim/daily.h) in world
// units at zoom 1, whatever the screen and its zoom; any other run's screen
// as it is.
ViewArgs viewArgsFor(const Run& run, double screenW, double screenH, double zoom);

}  // namespace orvalith
