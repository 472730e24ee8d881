// The display's size values: how big the window is, how dense its pixels are
// drawn, and how many world units fit on screen. Pure functions, so sizing is
// testable without a window; the frame loop holds the current values.
#pragma once

#include "sim/daily.h"

namespace orvalith {

struct Display {
  // The drawn area's size, CSS pixels: the window's inner size, or a daily
  // run's letterboxed view inside it.
  double screenW = 0, screenH = 0;
  double dpr = 1;                   // device pixels per CSS pixel in use
  double zoom = 1;                  // CSS pixels per world unit
  // Where the drawn area's top left corner lies in the window, CSS pixels:
  // 0 unless the area is letterboxed inside the window.
  double originX = 0, originY = 0;
};

struct BackingStore {
  int w = 0, h = 0;  // device pixels
};

// The screen's reported ratio capped at 2, which bounds the backing store at
// twice the window in each direction; a missing (NaN), zero or negative ratio
// counts as 1.
double usedPixelRatio(double reported);

// The shorter side of the window shows 440 world units, within 0.75 .. 1.7.
double zoomFor(double screenW, double screenH);

Display measureDisplay(double innerW, double innerH, double reportedRatio);

// A daily run on the window: the daily view (sim/daily.h) as large as it
// fits, centred. Its size and origin are the letterboxed area's; the bands
// around it (when the window's shape is beyond the daily view's bounds)
// show no world. Zoom 1 for a window with no size yet.
Display dailyDisplay(const Display& window, const WorldView& view);

// The longest canvas side browsers accept, in device pixels.
inline constexpr int MAX_BACKING_SIDE = 32767;

// round(size x dpr), halves up, within 0 .. MAX_BACKING_SIDE (a size that is
// not a number gives 0).
BackingStore backingStoreOf(const Display& d);

}  // namespace orvalith
