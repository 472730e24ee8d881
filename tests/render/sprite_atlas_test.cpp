/*
 * Checks the atlas that buildSpriteAtlas fills against a table written out by hand: each sprite's
 * key, logical size and anchor, its picture and white flash copy at twice that size, the hero
 * portraits, the 96-pixel icons and the background tile. OrderLog wraps the recording graphics and
 * logs each image created and each data URL requested, so the tests can check the build order and
 * the lazy encoding. The build order is all sprites, each followed by its flash, then the icons,
 * then the tile, with nothing encoded. A portrait or icon is encoded the first time it is asked
 * for and then kept, and encodeNext encodes the rest one per call.
 */
#include "render/sprite_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atlas_fixture.h"
#include "render/painters/palettes.h"

namespace orvalith {
namespace {

using testing::AtlasTest;
using testing::RecordingGraphics;
using testing::recorded;

// One table row: keys that share one logical size (w, h) and anchor (ax, ay).
struct AtlasRow {
  std::vector<std::string> keys;
  double w, h, ax, ay;
};

// The whole table in painting order, keys spelled out independently of the
// code under test.
std::vector<AtlasRow> expectedTable() {
  // The rows must follow SpriteId order, because the tests below pair the n-th key with SpriteId n
  // and with the n-th and (n+1)-th images created.
  std::vector<AtlasRow> rows;
  for (const char* hero : {"kael", "lyra", "orin", "brann"}) {
    // Each hero gets four frames of 64 × 72 with the anchor at (32, 66).
    AtlasRow row{{}, 64, 72, 32, 66};
    for (int f = 0; f < 4; ++f) row.keys.push_back("hero_" + std::string(hero) + "_" + std::to_string(f));
    rows.push_back(row);
  }
  rows.push_back({{"slime_0", "slime_1", "slime_2", "slime_3"}, 40, 34, 20, 31});
  rows.push_back({{"bat_0", "bat_1"}, 44, 32, 22, 22});
  rows.push_back({{"imp_0", "imp_1"}, 40, 42, 20, 40});
  rows.push_back({{"wisp_0", "wisp_1"}, 28, 34, 14, 22});
  rows.push_back({{"golem_0", "golem_1"}, 64, 66, 32, 63});
  rows.push_back({{"kingslime"}, 130, 120, 65, 116});
  rows.push_back({{"warlord_0", "warlord_1"}, 152, 160, 76, 156});
  rows.push_back({{"gem_0", "gem_1", "gem_2"}, 16, 20, 8, 10});
  rows.push_back({{"coin"}, 18, 18, 9, 9});
  rows.push_back({{"heart"}, 24, 24, 12, 12});
  rows.push_back({{"magnet"}, 24, 24, 12, 12});
  rows.push_back({{"chest"}, 36, 34, 18, 30});
  rows.push_back({{"sword"}, 20, 56, 10, 28});
  rows.push_back({{"knife"}, 30, 10, 15, 5});
  rows.push_back({{"axe"}, 40, 40, 20, 20});
  return rows;
}

// id steps through the table in order, so each key must match spriteKey(id), and byKey must return
// the same Sprite object that get returns.
TEST_F(AtlasTest, EverySpriteHasItsKeySizeAnchorAndADoubleSizeImageWithFlash) {
  int id = 0;
  for (const AtlasRow& row : expectedTable()) {
    for (const std::string& key : row.keys) {
      SCOPED_TRACE(key);
      ASSERT_LT(id, SPRITE_COUNT);
      EXPECT_STREQ(spriteKey(static_cast<SpriteId>(id)), key.c_str());
      const Sprite& s = atlas.get(static_cast<SpriteId>(id));
      EXPECT_EQ(atlas.byKey(key), &s);
      EXPECT_EQ(s.w, row.w);
      EXPECT_EQ(s.h, row.h);
      EXPECT_EQ(s.ax, row.ax);
      EXPECT_EQ(s.ay, row.ay);

      // The picture is created at twice the logical size: a hero's 64 × 72 becomes a 128 × 144
      // image.
      const auto& image = g.images.at(s.c);
      EXPECT_EQ(image.w, 2 * row.w);
      EXPECT_EQ(image.h, 2 * row.h);
      EXPECT_FALSE(image.ctx.paints().empty());

      // The flash is a separate image of the same size. It has exactly two paints: a drawImage of
      // the picture over the whole image in pixels, then a SourceAtop paint.
      ASSERT_NE(s.flash, s.c);
      const auto& flash = g.images.at(s.flash);
      EXPECT_EQ(flash.w, image.w);
      EXPECT_EQ(flash.h, image.h);
      const auto paints = flash.ctx.paints();
      ASSERT_EQ(paints.size(), 2u);
      // drawImage records the source image id as its first operand, stored as a double.
      EXPECT_EQ(paints[0]->args, (std::vector<double>{static_cast<double>(s.c), 0, 0, 1.0 * image.w, 1.0 * image.h}));
      EXPECT_EQ(paints[1]->composite, Composite::SourceAtop);
      ++id;
    }
  }
  // After the whole table, id must equal SPRITE_COUNT. Unknown keys return nullptr, including
  // "hero_kael", which is only the start of a real key.
  EXPECT_EQ(id, SPRITE_COUNT);
  EXPECT_EQ(atlas.byKey("slime_4"), nullptr);
  EXPECT_EQ(atlas.byKey("hero_kael"), nullptr);
}

// These sizes are the logical sizes doubled: 64 × 72 gives 128 × 144, 130 × 120 gives 260 × 240,
// and 30 × 10 gives 60 × 20.
TEST_F(AtlasTest, ImagesNamedInTheTaskHaveTheirPixelSizes) {
  const struct {
    const char* key;
    int w, h;
  } cases[] = {{"hero_kael_0", 128, 144}, {"kingslime", 260, 240}, {"knife", 60, 20}};
  for (const auto& k : cases) {
    const Sprite& s = sprite(k.key);
    EXPECT_EQ(g.images.at(s.c).w, k.w) << k.key;
    EXPECT_EQ(g.images.at(s.c).h, k.h) << k.key;
    EXPECT_EQ(g.images.at(s.flash).w, k.w) << k.key;
    EXPECT_EQ(g.images.at(s.flash).h, k.h) << k.key;
  }
}

// A portrait is the data URL of the hero's frame-0 picture. An unknown hero id gives an empty
// string.
TEST_F(AtlasTest, PortraitsAreTheFrameZeroImages) {
  for (const HeroRow& hero : HEROES) {
    const Sprite& frame0 = sprite("hero_" + std::string(hero.id) + "_0");
    EXPECT_EQ(atlas.portrait(hero.id), g.toDataUrl(frame0.c)) << hero.id;
    EXPECT_EQ(g.images.at(frame0.c).w, 128);
    EXPECT_EQ(g.images.at(frame0.c).h, 144);
  }
  EXPECT_EQ(atlas.portrait("nobody"), "");
}

// imageOfUrl reads the id after the last "image" in the URL. Ids must rise strictly, so the icons
// are created in ICON_IDS order; previous starts at 0, which the first icon must exceed.
TEST_F(AtlasTest, IconsAreFifteen96PixelImagesInTableOrder) {
  ImageId previous = 0;
  for (const char* id : ICON_IDS) {
    SCOPED_TRACE(id);
    const std::string& url = atlas.icon(id);
    ASSERT_EQ(url.rfind("data:image/png;base64,", 0), 0u);
    const ImageId image = testing::imageOfUrl(url);
    EXPECT_GT(image, previous);
    previous = image;
    EXPECT_EQ(g.images.at(image).w, 96);
    EXPECT_EQ(g.images.at(image).h, 96);
    EXPECT_FALSE(recorded(g, image).paints().empty());
  }
  // "sword" is a sprite key but not an icon id, so icon returns an empty string.
  EXPECT_EQ(atlas.icon("sword"), "");
}

TEST_F(AtlasTest, BackgroundTileIsPaintedWithTheAtlas) {
  ASSERT_NE(atlas.backgroundTile, DISPLAY);
  EXPECT_EQ(g.images.at(atlas.backgroundTile).w, 256);
  EXPECT_EQ(g.images.at(atlas.backgroundTile).h, 256);
}

// Forwards to the recording graphics and notes every image made and every
// data URL taken, in order.
class OrderLog final : public Graphics {
 public:
  RecordingGraphics inner;
  std::vector<std::string> events;

  // Only image creation and data URL requests are logged. Every other call is passed to inner
  // unchanged.
  ImageId createImage(int w, int h) override {
    const ImageId id = inner.createImage(w, h);
    events.push_back("image " + std::to_string(id) + " " + std::to_string(w) + "x" + std::to_string(h));
    return id;
  }
  std::string toDataUrl(ImageId image) override {
    events.push_back("url " + std::to_string(image));
    return inner.toDataUrl(image);
  }
  Canvas2D& context(ImageId image) override { return inner.context(image); }
  PatternId createPattern(ImageId image) override { return inner.createPattern(image); }
  GradientId createLinearGradient(double x0, double y0, double x1, double y1) override {
    return inner.createLinearGradient(x0, y0, x1, y1);
  }
  GradientId createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) override {
    return inner.createRadialGradient(x0, y0, r0, x1, y1, r1);
  }
  void addColorStop(GradientId gr, double offset, std::string_view css) override {
    inner.addColorStop(gr, offset, css);
  }
  void resizeDisplay(int w, int h) override { inner.resizeDisplay(w, h); }
  void endFrame() override { inner.endFrame(); }
};

// The expected log numbers images from 1 in creation order: two images per key, the picture and
// then its flash, then ICON_COUNT icons at 96 × 96, then the 256 × 256 tile. No "url" entries are
// expected, so building encodes nothing.
TEST(AtlasOrder, HeroesThenMonstersAndItemsThenIconsThenTileWithNothingEncoded) {
  OrderLog log;
  SpriteAtlas atlas;
  buildSpriteAtlas(log, atlas);

  std::vector<std::string> expected;
  int next = 1;
  auto image = [&](int w, int h) {
    expected.push_back("image " + std::to_string(next) + " " + std::to_string(w) + "x" + std::to_string(h));
    return next++;
  };
  for (const AtlasRow& row : expectedTable()) {
    for (std::size_t k = 0; k < row.keys.size(); ++k) {
      image(2 * row.w, 2 * row.h);
      image(2 * row.w, 2 * row.h);  // its flash
    }
  }
  for (int i = 0; i < ICON_COUNT; ++i) image(96, 96);
  image(256, 256);
  EXPECT_EQ(log.events, expected);
}

// After the build log is cleared, asking twice for the same portrait and icon must produce one
// encoding each. An unknown icon produces none.
TEST(AtlasOrder, EachDataUrlIsEncodedWhenFirstAskedForAndKept) {
  OrderLog log;
  SpriteAtlas atlas;
  buildSpriteAtlas(log, atlas);
  log.events.clear();

  const std::string lyra = atlas.portrait("lyra");
  const std::string gold = atlas.icon("gold");
  EXPECT_EQ(atlas.portrait("lyra"), lyra);
  EXPECT_EQ(atlas.icon("gold"), gold);
  EXPECT_EQ(atlas.icon("sword"), "");
  // The test expects iconImages[12] to be the image behind "gold".
  EXPECT_EQ(log.events, (std::vector<std::string>{"url " + std::to_string(atlas.get(SpriteId::HeroLyra0).c),
                                                  "url " + std::to_string(atlas.iconImages[12])}));
  // The kept URL equals a fresh encoding of the same picture.
  EXPECT_EQ(lyra, log.inner.toDataUrl(atlas.get(SpriteId::HeroLyra0).c));
}

// Gold is encoded before the loop. Each encodeNext call takes one icon slot in order and still
// returns true on gold's slot, even though that turn adds no new encoding. After the icons it
// takes one portrait per call.
TEST(AtlasOrder, EncodeNextTakesTheIconsThenThePortraitsOneATurnLeavingThoseAlreadyAskedFor) {
  OrderLog log;
  SpriteAtlas atlas;
  buildSpriteAtlas(log, atlas);
  const std::string gold = atlas.icon("gold");
  log.events.clear();

  std::vector<std::string> expected;
  for (int i = 0; i < ICON_COUNT; ++i) {
    if (std::string_view(ICON_IDS[i]) != "gold") expected.push_back("url " + std::to_string(atlas.iconImages[i]));
    ASSERT_TRUE(atlas.encodeNext());
    EXPECT_EQ(log.events, expected) << ICON_IDS[i];
  }
  for (const HeroRow& hero : HEROES) {
    expected.push_back("url " + std::to_string(atlas.byKey("hero_" + std::string(hero.id) + "_0")->c));
    ASSERT_TRUE(atlas.encodeNext());
  }
  // Once every icon and portrait slot has had its turn, encodeNext returns false.
  EXPECT_FALSE(atlas.encodeNext());
  EXPECT_EQ(log.events, expected);
  // Kept: asking again encodes nothing.
  EXPECT_EQ(atlas.icon("gold"), gold);
  // These were encoded by the turns above, so the log gains no new entries.
  EXPECT_FALSE(atlas.icon("blade").empty());
  EXPECT_FALSE(atlas.portrait("orin").empty());
  EXPECT_EQ(log.events, expected);
}

}  // namespace
}  // namespace orvalith
