#include "render/sprite_atlas.h"

#include <array>
#include <cstddef>
#include <vector>

#include "render/painters/painters.h"
#include "render/sprite_canvas.h"

namespace orvalith {

namespace {

// One atlas entry: logical size, anchor and how to paint it.
struct Recipe {
  double w, h, ax, ay;
  Painter paint;
};

// In SpriteId order, which is also the painting order.
std::vector<Recipe> atlasRecipes() {
  std::vector<Recipe> r;
  r.reserve(SPRITE_COUNT);

  // Walking cycle: legs level, apart, level, apart the other way.
  constexpr std::array<double, HERO_FRAMES> LEG_OFFSETS{0, 2.5, 0, -2.5};
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    const HeroPalette& palette = HERO_PALETTES[hero];
    for (int f = 0; f < HERO_FRAMES; ++f) {
      const double n = LEG_OFFSETS[f];
      r.push_back({64, 72, 32, 66, [&palette, n](const Pen& p) { paintHero(p, palette, n); }});
    }
  }
  for (const ColorPair& colors : SLIME_COLORS) {
    r.push_back({40, 34, 20, 31, [&colors](const Pen& p) { paintSlime(p, colors, 40, 34, false); }});
  }
  for (bool wingsUp : {true, false}) {
    r.push_back({44, 32, 22, 22, [wingsUp](const Pen& p) { paintBat(p, wingsUp); }});
  }
  for (double t : {-2.0, 2.0}) r.push_back({40, 42, 20, 40, [t](const Pen& p) { paintImp(p, t); }});
  for (double t : {0.0, 3.0}) r.push_back({28, 34, 14, 22, [t](const Pen& p) { paintWisp(p, t); }});
  for (double t : {-2.5, 2.5}) r.push_back({64, 66, 32, 63, [t](const Pen& p) { paintGolem(p, t); }});
  r.push_back({130, 120, 65, 116, [](const Pen& p) { paintSlime(p, KING_SLIME_COLORS, 130, 120, true); }});
  for (double t : {-3.0, 3.0}) r.push_back({152, 160, 76, 156, [t](const Pen& p) { paintWarlord(p, t); }});
  for (const ColorPair& colors : GEM_COLORS) {
    r.push_back({16, 20, 8, 10, [&colors](const Pen& p) { paintGem(p, colors); }});
  }
  r.push_back({18, 18, 9, 9, paintCoin});
  r.push_back({24, 24, 12, 12, paintHeart});
  r.push_back({24, 24, 12, 12, paintMagnet});
  r.push_back({36, 34, 18, 30, paintChest});
  r.push_back({20, 56, 10, 28, paintSword});
  r.push_back({30, 10, 15, 5, paintKnife});
  r.push_back({40, 40, 20, 20, paintAxe});
  return r;
}

}  // namespace

void buildSpriteAtlas(Graphics& g, SpriteAtlas& atlas) {
  const std::vector<Recipe> recipes = atlasRecipes();
  // The test suite checks that the recipes fill every SpriteId.
  for (std::size_t i = 0; i < recipes.size() && i < atlas.sprites.size(); ++i) {
    const Recipe& r = recipes[i];
    atlas.sprites[i] = makeSprite(g, r.w, r.h, r.ax, r.ay, r.paint);
  }

  for (int i = 0; i < ICON_COUNT; ++i) {
    const SpriteCanvas sc = makeSpriteCanvas(g, 48, 48);
    paintIcon(Pen{g, g.context(sc.image)}, ICON_IDS[i]);
    atlas.iconImages[i] = sc.image;
  }
  // Encoding is most of what a picture costs the page at start-up, and the
  // first screen shows only a few of them: each data URL waits until it is
  // first asked for.
  atlas.encoder = &g;

  atlas.backgroundTile = makeBackgroundTile(g);
}

}  // namespace orvalith
