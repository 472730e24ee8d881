#include "render/frame_loop.h"

#include <algorithm>
#include <cmath>

#include "render/watched_view.h"
#include "sim/frame_step.h"
#include "sim/run.h"
#include "sim/sim_math.h"
#include "sim/view.h"

namespace orvalith {

namespace {

constexpr double TILE = 256;            // the meadow tile, CSS pixels on the menus
constexpr double DRIFT_X = 12, DRIFT_Y = 6;  // backdrop scroll, CSS pixels per second
constexpr double KNOB_RADIUS = 26;
constexpr const char* LETTERBOX_COLOR = "#080b13";  // the watched view's bands, opaque

}  // namespace

FrameLoop::FrameLoop(Graphics& graphics, const SpriteAtlas& atlas, FrameClient& client)
    : graphics_(graphics), client_(client), renderer_(graphics, atlas) {}

void FrameLoop::resize(double innerW, double innerH, double deviceRatio) {
  display_ = measureDisplay(innerW, innerH, deviceRatio);
  const BackingStore store = backingStoreOf(display_);
  graphics_.resizeDisplay(store.w, store.h);
  shown_.forget();
}

void FrameLoop::start(PatternId backgroundPattern, double nowMs) {
  backgroundPattern_ = backgroundPattern;
  lastFrameTime_ = nowMs;
}

void FrameLoop::onFrame(double nowMs) {
  const double elapsed = (nowMs - lastFrameTime_) / 1000;
  if (!(elapsed >= MIN_FRAME_STEP)) {
    // Too soon after the last frame (a second call for one refresh): the
    // frame is left out whole and its time goes to the next one. A clock
    // that went back is taken as it is now.
    if (elapsed < 0) lastFrameTime_ = nowMs;
    graphics_.endFrame();
    return;
  }
  const double dt = std::min(MAX_FRAME_STEP, elapsed);
  lastFrameTime_ = nowMs;
  Canvas2D& ctx = graphics_.context(DISPLAY);

  if (const WatchedFrame* watched = client_.watchedFrame()) {
    // The display now shows the watched run, not the current one.
    shown_.forget();
    drawWatched(renderer_, ctx, display_, backgroundPattern_, *watched);
    client_.refreshHud(*watched->run);
  } else if (Run* run = client_.currentRun()) {
    ReplayFrame shown;
    if (!run->paused) {
      const Movement m = client_.movement();
      run->update(dt, m.x, m.y);
      shown = ReplayFrame{true, dt, m.x, m.y};
    }
    // The view advances also while paused: the camera keeps easing and a
    // frozen shake keeps jittering (drawing from fx) behind the dialog.
    const ViewArgs view = viewArgsFor(*run, display_.screenW, display_.screenH, display_.zoom);
    const ShakeOffset shake = advanceView(*run, view.screenW, view.screenH, view.zoom);
    // The step may just have paused the run (a level-up), so this is checked
    // after it.
    const Stick stick = run->paused ? Stick{} : client_.stick();
    // A frame that would paint what the display already shows is left out
    // (a paused world once the camera has settled, with no shake).
    if (!shown_.unchanged(*run, stick)) {
      if (run->cfg.daily) {
        const Display daily = dailyDisplay(display_, WorldView{view.screenW, view.screenH});
        renderer_.draw(*run, ctx, daily, backgroundPattern_, shake);
        drawLetterbox(ctx, daily);
      } else {
        renderer_.draw(*run, ctx, display_, backgroundPattern_, shake);
      }
      drawStickOverlay(ctx, stick);
    }
    client_.refreshHud(*run);
    shown.screenW = view.screenW;
    shown.screenH = view.screenH;
    shown.zoom = view.zoom;
    client_.frameShown(shown);
  } else {
    shown_.forget();
    backdropTime_ += dt;
    drawBackdrop(ctx);
  }
  graphics_.endFrame();
}

void FrameLoop::drawBackdrop(Canvas2D& ctx) {
  const double w = display_.screenW;
  const double h = display_.screenH;
  ctx.setTransform(display_.dpr, 0, 0, display_.dpr, 0, 0);
  // Shifting by less than a tile and filling a tile more than the screen
  // repeats seamlessly.
  ctx.save();
  ctx.translate(-std::fmod(DRIFT_X * backdropTime_, TILE), -std::fmod(DRIFT_Y * backdropTime_, TILE));
  ctx.setFillPattern(backgroundPattern_);
  ctx.fillRect(0, 0, w + TILE, h + TILE);
  ctx.restore();

  const GradientId vignette =
      graphics_.createRadialGradient(w / 2, 0.4 * h, 0, w / 2, 0.4 * h, 0.7 * std::max(w, h));
  graphics_.addColorStop(vignette, 0, "rgba(19, 24, 36, 0.25)");
  graphics_.addColorStop(vignette, 1, "rgba(19, 24, 36, 0.92)");
  ctx.setFillGradient(vignette);
  ctx.fillRect(0, 0, w, h);
}

void FrameLoop::drawLetterbox(Canvas2D& ctx, const Display& shown) {
  // Opaque: the world drawn beyond the daily view must not be seen.
  const double right = shown.originX + shown.screenW;
  const double bottom = shown.originY + shown.screenH;
  ctx.setTransform(display_.dpr, 0, 0, display_.dpr, 0, 0);
  ctx.setFillColor(LETTERBOX_COLOR);
  if (shown.originX > 0) {
    ctx.fillRect(0, 0, shown.originX, display_.screenH);
    ctx.fillRect(right, 0, display_.screenW - right, display_.screenH);
  }
  if (shown.originY > 0) {
    ctx.fillRect(0, 0, display_.screenW, shown.originY);
    ctx.fillRect(0, bottom, display_.screenW, display_.screenH - bottom);
  }
}

void FrameLoop::drawStickOverlay(Canvas2D& ctx, const Stick& s) {
  if (!s.active) return;
  // Pointer positions are CSS pixels, so no zoom and no camera here.
  ctx.setTransform(display_.dpr, 0, 0, display_.dpr, 0, 0);
  ctx.setGlobalAlpha(0.35);
  ctx.setFillColor("#ffffff");
  ctx.beginPath();
  ctx.arc(s.ox, s.oy, Stick::RADIUS, 0, FULL_TURN);
  ctx.fill();

  // The knob stops at the base's rim however far the finger goes.
  const double dx = s.x - s.ox;
  const double dy = s.y - s.oy;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double k = d > Stick::RADIUS ? Stick::RADIUS / d : 1;
  ctx.setGlobalAlpha(0.8);
  ctx.setFillColor("#5cbde0");
  ctx.beginPath();
  ctx.arc(s.ox + k * dx, s.oy + k * dy, KNOB_RADIUS, 0, FULL_TURN);
  ctx.fill();
  ctx.setGlobalAlpha(1);
}

void FrameLoop::setFlashes(bool on) {
  renderer_.setFlashes(on);
  shown_.forget();
}

}  // namespace orvalith
