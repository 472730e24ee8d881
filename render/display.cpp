/*
 * Derives display sizes: measureDisplay pairs the window's inner size with a capped pixel ratio
 * and zoomFor's zoom, dailyDisplay letterboxes a fixed world view inside that, and backingStoreOf
 * turns CSS sizes into clamped device-pixel canvas sides.
 */
#include "render/display.h"

#include <algorithm>

#include "sim/sim_math.h"

namespace orvalith {

double usedPixelRatio(double reported) {
  // !(x > 0) also catches NaN, the native stand-in for "not reported".
  if (!(reported > 0)) return 1;
  return std::min(2.0, reported);
}

double zoomFor(double screenW, double screenH) {
  // Example: a 1280 x 720 window gives 720 / 440, about 1.64; a 320 x 568 phone gives about 0.727,
  // raised to 0.75.
  return std::min(1.7, std::max(0.75, std::min(screenW, screenH) / 440));
}

Display measureDisplay(double innerW, double innerH, double reportedRatio) {
  Display d;
  d.screenW = innerW;
  d.screenH = innerH;
  d.dpr = usedPixelRatio(reportedRatio);
  d.zoom = zoomFor(innerW, innerH);
  return d;
}

Display dailyDisplay(const Display& window, const WorldView& view) {
  Display d = window;
  // The smaller ratio makes the whole view fit: a 1000 x 500 window and a 500 x 500 view give zoom
  // 1, a 500-wide area and originX 250.
  d.zoom = std::min(window.screenW / view.w, window.screenH / view.h);
  if (!(d.zoom > 0) || !std::isfinite(d.zoom)) d.zoom = 1;
  d.screenW = std::min(window.screenW, view.w * d.zoom);
  d.screenH = std::min(window.screenH, view.h * d.zoom);
  d.originX = window.originX + (window.screenW - d.screenW) / 2;
  d.originY = window.originY + (window.screenH - d.screenH) / 2;
  return d;
}

namespace {

// round(css x dpr), halves up, converted to an int only within 0 ..
// MAX_BACKING_SIDE.
int devicePixels(double css, double dpr) {
  const double px = roundHalfUp(css * dpr);
  if (!(px > 0)) return 0;  // NaN too
  return px < MAX_BACKING_SIDE ? static_cast<int>(px) : MAX_BACKING_SIDE;
}

}  // namespace

BackingStore backingStoreOf(const Display& d) { return {devicePixels(d.screenW, d.dpr), devicePixels(d.screenH, d.dpr)}; }

}  // namespace orvalith
