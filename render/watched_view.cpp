/*
 * Draws a replayed run through the ordinary world renderer, at a zoom that fits the recorded view
 * inside the window, then dims the bands left on either side. hasView guards both steps: with no
 * recorded view the window's own display is used and no bands are painted.
 */
#include "render/watched_view.h"

#include <algorithm>

namespace orvalith {

namespace {

constexpr const char* BAND_COLOR = "rgba(8, 11, 19, 0.78)";

bool hasView(const Display& window, const WatchedFrame& frame) {
  return frame.screenW > 0 && frame.screenH > 0 && frame.zoom > 0 && window.screenW > 0 && window.screenH > 0;
}

}  // namespace

Display fittedDisplay(const Display& window, const WatchedFrame& frame) {
  if (!hasView(window, frame)) return window;
  Display fit = window;
  // The recorded world is screenW / zoom wide: a 1280 x 720 view at zoom 2 is 640 x 360 units, and
  // a 1000 x 1000 window gives min(1000 / 640, 1000 / 360) = 1.5625, so the width fills and bands
  // appear above and below.
  fit.zoom = std::min(window.screenW / (frame.screenW / frame.zoom), window.screenH / (frame.screenH / frame.zoom));
  return fit;
}

void drawWatched(WorldRenderer& renderer, Canvas2D& ctx, const Display& window, PatternId backgroundPattern,
                 const WatchedFrame& frame) {
  const Display fit = fittedDisplay(window, frame);
  renderer.draw(*frame.run, ctx, fit, backgroundPattern, frame.shake);
  if (!hasView(window, frame)) return;
  // The recorded view, in window CSS pixels, centred (the renderer centres
  // the camera).
  const double w = frame.screenW / frame.zoom * fit.zoom;
  const double h = frame.screenH / frame.zoom * fit.zoom;
  const double left = (window.screenW - w) / 2;
  const double top = (window.screenH - h) / 2;
  // The renderer leaves its world transform on the context; the bands are in window CSS pixels, so
  // only the device pixel ratio is kept.
  ctx.setTransform(window.dpr, 0, 0, window.dpr, 0, 0);
  ctx.setFillColor(BAND_COLOR);
  if (left > 0.5) {
    ctx.fillRect(0, 0, left, window.screenH);
    ctx.fillRect(left + w, 0, window.screenW - left - w, window.screenH);
  }
  if (top > 0.5) {
    ctx.fillRect(0, 0, window.screenW, top);
    ctx.fillRect(0, top + h, window.screenW, window.screenH - top - h);
  }
}

}  // namespace orvalith
