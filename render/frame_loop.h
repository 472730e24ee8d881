// The display's frame loop: once per display refresh it steps the current run
// with the player's movement, advances its view, draws it and the virtual
// stick unless the display already shows exactly that (ShownWorld), and
// refreshes the HUD; with no run it draws the drifting meadow backdrop of the
// menus.
// It also holds the display's size values and resizes the backing store.
//
// Who calls: the app controller builds it at start-up and calls resize() once
// before anything is drawn, then start() at the end of start-up. The platform
// calls resize() on every window resize and onFrame() once per display
// refresh, asking for the next refresh itself after onFrame returns.
#pragma once

#include "platform/canvas.h"
#include "render/display.h"
#include "render/frame_client.h"
#include "render/shown_world.h"
#include "render/sprite_atlas.h"
#include "render/world_renderer.h"

namespace orvalith {

class FrameLoop {
 public:
  // All three must outlive the loop.
  FrameLoop(Graphics& graphics, const SpriteAtlas& atlas, FrameClient& client);

  // Sets the display values from the window's inner size (CSS pixels) and the
  // screen's pixel ratio (NaN or 0 when unknown), and resizes the backing
  // store, which clears it; the next frame repaints everything. The run sees
  // the new view size at its next render.
  void resize(double innerW, double innerH, double deviceRatio);

  // End of start-up: the ground's repeating fill, and the clock's current
  // value, from which the first frame's step is measured.
  void start(PatternId backgroundPattern, double nowMs);

  // One frame; nowMs is the frame's time stamp in milliseconds of the same
  // clock. The step is the time since the last frame, within the bounds of
  // sim/frame_step.h: a frame sooner than MIN_FRAME_STEP after the last is
  // left out whole. Ends with Graphics::endFrame(), with nothing queued when
  // the frame was left out.
  void onFrame(double nowMs);

  // Hit flashes on or off (WorldRenderer::setFlashes); a world on show is
  // drawn again.
  void setFlashes(bool on);

  const Display& display() const { return display_; }
  double backdropTime() const { return backdropTime_; }

 private:
  void drawBackdrop(Canvas2D& ctx);
  void drawStickOverlay(Canvas2D& ctx, const Stick& stick);
  // The bands of the window around a daily run's letterboxed view.
  void drawLetterbox(Canvas2D& ctx, const Display& shown);

  Graphics& graphics_;
  FrameClient& client_;
  WorldRenderer renderer_;
  ShownWorld shown_;
  Display display_;
  PatternId backgroundPattern_ = 0;
  double backdropTime_ = 0;  // only advances on the menus; never reset
  double lastFrameTime_ = 0;
};

}  // namespace orvalith
