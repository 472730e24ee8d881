// Offscreen images for pre-painted pictures: a canvas at twice the logical
// size, its white hit-flash copy, and the two put together as a Sprite.
#pragma once

#include <functional>

#include "platform/canvas.h"
#include "render/painters/paint_kit.h"
#include "render/sprite_atlas.h"

namespace orvalith {

struct SpriteCanvas {
  ImageId image = 0;
  int pixelW = 0, pixelH = 0;  // ceil(w * 2) x ceil(h * 2)
};

// A transparent image for a w x h logical picture. Its context is scaled by
// SPRITE_SCALE and uses round joins and caps, so painters draw in logical
// units and every corner and line end comes out soft.
SpriteCanvas makeSpriteCanvas(Graphics& g, double w, double h);

// A new image of the same pixel size that is white wherever `source` has
// coverage, keeping each pixel's alpha: the source is copied 1:1, then white
// is laid over it with "source-atop", which only touches covered pixels.
ImageId makeFlashCopy(Graphics& g, const SpriteCanvas& source);

using Painter = std::function<void(const Pen&)>;

// Paints a w x h picture with its anchor at (ax, ay), then makes its flash
// copy from the finished image.
Sprite makeSprite(Graphics& g, double w, double h, double ax, double ay, const Painter& paint);

}  // namespace orvalith
