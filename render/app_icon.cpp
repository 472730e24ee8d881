#include "render/app_icon.h"

#include "render/painters/painters.h"

namespace orvalith {

namespace {

// The icon is composed on a 100 x 100 square, scaled to the image.
constexpr double SIDE = 100;
constexpr double CENTRE = SIDE / 2;
// The disc spans about two thirds of the icon. Maskable icons keep only a
// centred circle of 80% of the side for sure, so the disc and everything on
// it stay inside what any mask leaves.
constexpr double DISC_R = SIDE / 3;

// Where the hero lands: the middle of what the hero painter covers (x 13 to
// 51 with its outline, y 0 at the helm's crest to about 67.25 under the
// feet) goes on the icon's centre, at a size that leaves a margin to the
// rim of the disc at the cape's and the feet's corners.
constexpr double HERO_MID_X = 32;
constexpr double HERO_MID_Y = 33.6;
constexpr double HERO_SCALE = 0.83;
constexpr double HERO_FEET_Y = 66;

// The hero owned from the start is the face of the game.
constexpr const HeroPalette& ICON_HERO = HERO_PALETTES[0];
static_assert(HEROES[0].cost == 0, "the icon shows the hero every player starts with");

void paintField(const Pen& p) {
  // Dark navy, the page's own theme colour at the corners, lifting a little
  // towards the disc so the disc seems lit from behind.
  const GradientId glow = p.g.createRadialGradient(CENTRE, CENTRE, DISC_R, CENTRE, CENTRE, SIDE * 0.71);
  p.g.addColorStop(glow, 0, "#222e48");
  p.g.addColorStop(glow, 1, "#131824");
  p.c.setFillGradient(glow);
  p.c.fillRect(0, 0, SIDE, SIDE);
}

void paintDisc(const Pen& p) {
  Canvas2D& c = p.c;
  // A soft halo just outside the rim, then the disc, shaded from a lighter
  // top to a deeper bottom like the sprites' own gradients.
  disc(c, CENTRE, CENTRE, DISC_R + 1.6);
  fillWith(c, "rgba(74, 156, 150, 0.18)");
  fillGrad(p, CENTRE - DISC_R, CENTRE + DISC_R, "#3f8e89", "#25595b");
  disc(c, CENTRE, CENTRE, DISC_R);
  outline(c, 1.2, "#1b3f44");
  fillStroke(c);
}

void paintHeroOnDisc(const Pen& p) {
  Canvas2D& c = p.c;
  c.save();
  c.translate(CENTRE, CENTRE);
  c.scale(HERO_SCALE, HERO_SCALE);
  c.translate(-HERO_MID_X, -HERO_MID_Y);
  // The shadow the hero stands in, as in the world.
  oval(c, HERO_MID_X, HERO_FEET_Y, 17, 4.2);
  fillWith(c, "rgba(10, 20, 28, 0.35)");
  paintHero(p, ICON_HERO, 0);
  c.restore();
}

}  // namespace

ImageId makeAppIcon(Graphics& g, int size) {
  const ImageId image = g.createImage(size, size);
  Canvas2D& c = g.context(image);
  const Pen p{g, c};
  c.save();
  c.scale(size / SIDE, size / SIDE);
  // The painters' conventions: every corner and line end is round.
  c.setLineJoin(LineJoin::Round);
  c.setLineCap(LineCap::Round);
  paintField(p);
  paintDisc(p);
  paintHeroOnDisc(p);
  c.restore();
  return image;
}

}  // namespace orvalith
