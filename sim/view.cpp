#include "sim/view.h"

#include "sim/daily.h"
#include "sim/sim_math.h"

namespace orvalith {

namespace {

constexpr double CAMERA_EASE = 0.18;  // share of the remaining distance closed per drawn frame
constexpr double CAMERA_LIFT = 20;    // the camera aims this far above the hero's feet

}  // namespace

ShakeOffset advanceView(Run& run, double screenW, double screenH, double zoom) {
  // The easing runs per drawn frame, not per step, so the camera keeps
  // settling while the run is paused.
  run.camX += (run.px - run.camX) * CAMERA_EASE;
  run.camY += (run.py - CAMERA_LIFT - run.camY) * CAMERA_EASE;

  // The shake offset is drawn from fx, the run's source of critical hits,
  // drops and every other combat roll: two draws per drawn frame while shake
  // is above 0, whether the run is stepping or paused under a dialog (where
  // it keeps jittering by its frozen amount). That is the game's rule, and it
  // means the number of frames drawn (the display's rate, how long a dialog
  // stays open) changes the rolls that follow. With no shake nothing is
  // drawn here.
  ShakeOffset off;
  if (run.shake != 0) {
    off.x = (run.fx.next() - 0.5) * run.shake;
    off.y = (run.fx.next() - 0.5) * run.shake;
  }

  // The simulation reads these, so the length goes through sqrt, which every
  // build rounds the same way (hypot may differ between libraries).
  run.viewR = smath::length(screenW, screenH) / 2 / zoom;
  run.viewW = screenW / zoom;
  run.viewH = screenH / zoom;
  return off;
}

ViewArgs viewArgsFor(const Run& run, double screenW, double screenH, double zoom) {
  if (!run.cfg.daily) return {screenW, screenH, zoom};
  const WorldView v = dailyView(screenW, screenH);
  return {v.w, v.h, 1};
}

}  // namespace orvalith
