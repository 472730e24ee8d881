#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "picture.h"
#include "render/sprite_atlas.h"

namespace orvalith {
namespace {

using testing::RecordingGraphics;
using testing::recorded;

// Parses "rgba(r, g, b, a)".
bool parseRgba(const std::string& css, double out[4]) {
  return std::sscanf(css.c_str(), "rgba(%lf, %lf, %lf, %lf)", &out[0], &out[1], &out[2], &out[3]) == 4;
}

TEST(BackgroundTile, IsA256PixelImageAtScaleOneOnTheGroundColour) {
  RecordingGraphics g;
  const ImageId tile = makeBackgroundTile(g);
  EXPECT_EQ(g.images.at(tile).w, 256);
  EXPECT_EQ(g.images.at(tile).h, 256);
  const auto& c = recorded(g, tile);
  const auto paints = c.paints();
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints[0]->op, "fillRect");
  EXPECT_EQ(paints[0]->args, (std::vector<double>{0, 0, 256, 256}));
  EXPECT_EQ(paints[0]->fill, "#1d2a3f");
  for (const auto* p : paints) EXPECT_EQ(p->transform.a, 1);
  // Ground, 14 blotches, 26 tufts, 6 pebbles, 7 flowers.
  EXPECT_EQ(paints.size(), 1u + 14 + 26 + 6 + 7);
  EXPECT_EQ(c.named("stroke").size(), 26u);
  EXPECT_EQ(c.named("ellipse").size(), 14u + 6);
  EXPECT_EQ(c.named("arc").size(), 7u);
}

TEST(BackgroundTile, FirstBlotchTakesTheFirstThreeDrawsAsFractionalChannels) {
  RecordingGraphics g;
  const auto& c = recorded(g, makeBackgroundTile(g));
  const auto blotch = c.named("fill").at(0);
  double rgba[4];
  ASSERT_TRUE(parseRgba(blotch->fill, rgba)) << blotch->fill;
  EXPECT_NEAR(rgba[0], 40.001, 0.0005);
  EXPECT_NEAR(rgba[1], 97.623, 0.0005);
  EXPECT_NEAR(rgba[2], 98.677, 0.0005);
  EXPECT_EQ(rgba[3], 0.16);
  // The channel text keeps its fraction in full: 40 + 20 * 117649 / (2^31 - 1).
  EXPECT_EQ(blotch->fill.rfind("rgba(40.00109569169632, ", 0), 0u) << blotch->fill;
}

TEST(BackgroundTile, LastFlowerUsesTheLastOfTwoHundredAndTwoDraws) {
  std::int64_t s = 7;
  double u[203] = {};
  for (int i = 1; i <= 202; ++i) {
    s = s * 16807 % 2147483647;
    u[i] = static_cast<double>(s) / 2147483647.0;
  }
  RecordingGraphics g;
  const auto& c = recorded(g, makeBackgroundTile(g));
  const auto flowers = c.named("arc");
  ASSERT_EQ(flowers.size(), 7u);
  EXPECT_EQ(flowers.back()->args[0], 256 * u[201]);
  EXPECT_EQ(flowers.back()->args[1], 256 * u[202]);
  EXPECT_EQ(flowers.back()->args[2], 2);
  // Flower colours cycle by index: the seventh takes the first colour again.
  EXPECT_EQ(c.named("fill").back()->fill, "rgba(255, 179, 209, 0.6)");
  // The first tuft's base comes right after the blotches' 112 draws, and its
  // three blades fan out from that base.
  const auto moves = c.named("moveTo");
  ASSERT_GE(moves.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(moves[k]->args, (std::vector<double>{256 * u[113], 256 * u[114]}));
  }
}

std::uint64_t fnv1a64(const std::vector<std::string>& lines) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const std::string& line : lines) {
    for (unsigned char ch : line + "\n") {
      h ^= ch;
      h *= 0x100000001b3ULL;
    }
  }
  return h;
}

TEST(BackgroundTile, IsTheSameOnEveryBuild) {
  RecordingGraphics a;
  RecordingGraphics b;
  b.createImage(4, 4);  // a different handle must not change the picture
  const auto first = testing::pictureOf(a, makeBackgroundTile(a));
  const auto second = testing::pictureOf(b, makeBackgroundTile(b));
  EXPECT_EQ(first, second);

  // Recorded once; a change here means every player's ground changed.
  const std::uint64_t digest = fnv1a64(first);
  EXPECT_EQ(digest, 0x8520abec342f3ac7ULL) << "actual digest 0x" << std::hex << digest;
}

}  // namespace
}  // namespace orvalith
