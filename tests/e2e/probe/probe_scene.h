// A small picture that uses every drawing operation once, painted through
// Graphics into a 160 x 120 image. The browser tests draw the same picture
// with the canvas API directly and compare the two PNGs, so any operation
// that the queue or its replay gets wrong shows up as a difference. Keep it
// in step with the reference in tests/e2e/scene.mjs.
#pragma once

#include "platform/canvas.h"

namespace orvalith::probe {

inline constexpr int SCENE_W = 160;
inline constexpr int SCENE_H = 120;

// Returns the scene's image.
ImageId paintScene(Graphics& g);

}  // namespace orvalith::probe
