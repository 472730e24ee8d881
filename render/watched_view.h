// A replayed run on show in place of a live one. The replay's player has
// already advanced the run's view with the recorded view size (the run's own
// rules depend on it), so the renderer only draws; the recorded view is
// scaled to fit the window, centred, and the window around it is dimmed to
// show where the recording's edges were.
//
// Who calls: the frame loop, once per displayed frame while a replay is on
// show, with what FrameClient::watchedFrame() returned.
#pragma once

#include "platform/canvas.h"
#include "render/display.h"
#include "render/world_renderer.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith {

struct WatchedFrame {
  Run* run = nullptr;  // the replayed run, never nullptr in a frame to draw
  ShakeOffset shake;   // the last played frame's offset
  // The view the last played frame advanced the run's view with: CSS pixels
  // and CSS pixels per world unit. 0 before the first frame is played.
  double screenW = 0, screenH = 0, zoom = 1;
};

// The window's display with the zoom at which the recorded view's world
// (screenW / zoom by screenH / zoom units) just fits inside it. The window's
// own display when no view was recorded yet.
Display fittedDisplay(const Display& window, const WatchedFrame& frame);

// Draws the frame's run on the window, and the dim bands around the
// recorded view.
void drawWatched(WorldRenderer& renderer, Canvas2D& ctx, const Display& window, PatternId backgroundPattern,
                 const WatchedFrame& frame);

}  // namespace orvalith
