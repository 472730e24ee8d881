// What the display shows of a run since its last drawn frame, so that a frame
// which would paint exactly the same pixels can be left out: a dialog over a
// paused world with a settled camera and no shake is otherwise repainted, and
// everything over it (the overlay's blurred backdrop) recomputed, every frame.
//
// A frame's pixels follow from the run's state once its view has advanced
// (the camera, the shake amount and the fx draws that jitter it, the view
// size, every record drawn, the live settings), the display's size and the
// stick overlay. The run's state is compared by its digest (sim/digest.h),
// which covers all of it; the display is only ever changed by a resize, which
// also clears it and so calls forget().
//
// Who calls: the frame loop, once per frame that shows a run, after the
// frame's step and advanceView; forget() on a resize and on the menus.
#pragma once

#include <cstdint>

#include "render/run_input.h"
#include "sim/run.h"

namespace orvalith {

class ShownWorld {
 public:
  // True when drawing run with this stick overlay (inactive: none) would
  // paint exactly what the display shows, so the frame may leave it as it
  // is; otherwise the caller draws the frame and it counts as shown.
  bool unchanged(const Run& run, const Stick& stick);

  // The display no longer shows the last drawn run: it was cleared by a
  // resize, or something else was drawn.
  void forget() { known_ = false; }

 private:
  // A few fields that change on every step and on every easing frame of the
  // camera, compared first so that the digest, which reads the whole state,
  // is only computed for a run that stands still.
  struct Quick {
    double t = 0, camX = 0, camY = 0;
    std::uint32_t fx = 0;
    Stick stick;
    bool operator==(const Quick& o) const;
  };

  bool known_ = false;     // quick_ (and, if digestKnown_, digest_) are shown
  Quick quick_;
  bool digestKnown_ = false;
  std::uint64_t digest_ = 0;
};

}  // namespace orvalith
