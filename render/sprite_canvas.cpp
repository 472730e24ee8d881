/*
 * Makes the offscreen images behind each Sprite: makeSprite takes a scaled canvas from
 * makeSpriteCanvas, runs the painter on it, then has makeFlashCopy copy the finished pixels. The
 * flash copy must come after painting, because it copies whatever the source holds at that moment.
 */
#include "render/sprite_canvas.h"

#include <cmath>

namespace orvalith {

SpriteCanvas makeSpriteCanvas(Graphics& g, double w, double h) {
  SpriteCanvas sc;
  // ceil rounds a fractional size up, so a 20.25-unit width gets 41 pixels and nothing painted at
  // the right edge is cut off.
  sc.pixelW = static_cast<int>(std::ceil(w * SPRITE_SCALE));
  sc.pixelH = static_cast<int>(std::ceil(h * SPRITE_SCALE));
  sc.image = g.createImage(sc.pixelW, sc.pixelH);
  Canvas2D& c = g.context(sc.image);
  c.scale(SPRITE_SCALE, SPRITE_SCALE);
  c.setLineJoin(LineJoin::Round);
  c.setLineCap(LineCap::Round);
  return sc;
}

ImageId makeFlashCopy(Graphics& g, const SpriteCanvas& source) {
  const ImageId flash = g.createImage(source.pixelW, source.pixelH);
  Canvas2D& c = g.context(flash);
  c.drawImage(source.image, 0, 0, source.pixelW, source.pixelH);
  c.save();
  c.setComposite(Composite::SourceAtop);
  c.setFillColor("#ffffff");
  c.fillRect(0, 0, source.pixelW, source.pixelH);
  c.restore();
  return flash;
}

Sprite makeSprite(Graphics& g, double w, double h, double ax, double ay, const Painter& paint) {
  const SpriteCanvas sc = makeSpriteCanvas(g, w, h);
  paint(Pen{g, g.context(sc.image)});
  Sprite s;
  s.c = sc.image;
  s.flash = makeFlashCopy(g, sc);
  s.w = w;
  s.h = h;
  s.ax = ax;
  s.ay = ay;
  return s;
}

}  // namespace orvalith
