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

BackingStore backingStoreOf(const Display& d) {
  return {static_cast<int>(roundHalfUp(d.screenW * d.dpr)), static_cast<int>(roundHalfUp(d.screenH * d.dpr))};
}

}  // namespace orvalith
