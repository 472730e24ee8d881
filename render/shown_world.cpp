#include "render/shown_world.h"

#include "sim/digest.h"

namespace orvalith {

namespace {

bool sameStick(const Stick& a, const Stick& b) {
  // Only where the stick is drawn matters: its base and its knob.
  if (!a.active || !b.active) return a.active == b.active;
  return a.ox == b.ox && a.oy == b.oy && a.x == b.x && a.y == b.y;
}

}  // namespace

bool ShownWorld::Quick::operator==(const Quick& o) const {
  return t == o.t && camX == o.camX && camY == o.camY && fx == o.fx && sameStick(stick, o.stick);
}

bool ShownWorld::unchanged(const Run& run, const Stick& stick) {
  const Quick now{run.t, run.camX, run.camY, run.fx.state(), stick};
  if (!known_ || !(now == quick_)) {
    known_ = true;
    quick_ = now;
    // A stepping run moves on every frame: its digest waits until the quick
    // fields hold still, so the first frame that stands still is still
    // drawn, and the next is compared. A paused run is likely to stand still
    // from the next frame on (a dialog has just opened over it), so its
    // digest is taken now: that next frame is then left out, and with it a
    // second blurred copy of the world behind the dialog.
    digestKnown_ = run.paused;
    if (digestKnown_) digest_ = digest(run);
    return false;
  }
  const std::uint64_t d = digest(run);
  if (digestKnown_ && d == digest_) return true;
  digestKnown_ = true;
  digest_ = d;
  return false;
}

}  // namespace orvalith
