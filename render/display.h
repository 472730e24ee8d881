// The display's size values: how big the window is, how dense its pixels are
// drawn, and how many world units fit on screen. Pure functions, so sizing is
// testable without a window; the frame loop holds the current values.
#pragma once

namespace orvalith {

struct Display {
  double screenW = 0, screenH = 0;  // the window's inner size, CSS pixels
  double dpr = 1;                   // device pixels per CSS pixel in use
  double zoom = 1;                  // CSS pixels per world unit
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

// The longest canvas side browsers accept, in device pixels.
inline constexpr int MAX_BACKING_SIDE = 32767;

// round(size x dpr), halves up, within 0 .. MAX_BACKING_SIDE (a size that is
// not a number gives 0).
BackingStore backingStoreOf(const Display& d);

}  // namespace orvalith
