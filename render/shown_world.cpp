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
    // Moving on: the digest waits until the quick fields hold still, so the
    // first frame that stands still is still drawn, and the next is compared.
    known_ = true;
    quick_ = now;
    digestKnown_ = false;
    return false;
  }
  const std::uint64_t d = digest(run);
  if (digestKnown_ && d == digest_) return true;
  digestKnown_ = true;
  digest_ = d;
  return false;
}

}  // namespace orvalith
