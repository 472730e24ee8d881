/*
 * Checks the three steps that make a sprite. makeSpriteCanvas creates an image at twice the
 * logical size, rounded up, and gives it a context scaled by 2 with round joins and caps.
 * makeFlashCopy draws that image pixel for pixel into a new image of the same size and covers it
 * with white using SourceAtop. makeSprite runs the painter on the sprite's own context before the
 * flash copy is made.
 */
#include "render/sprite_canvas.h"

#include <gtest/gtest.h>

#include "picture.h"

namespace orvalith {
namespace {

using testing::RecordingGraphics;
using testing::recorded;

TEST(SpriteCanvas, ImageIsTwiceTheLogicalSizeRoundedUpWithAScaledRoundContext) {
  RecordingGraphics g;
  // 10.25 × 2 = 20.5 rounds up to 21; 3.5 × 2 = 7 exactly.
  const SpriteCanvas sc = makeSpriteCanvas(g, 10.25, 3.5);
  EXPECT_EQ(sc.pixelW, 21);
  EXPECT_EQ(sc.pixelH, 7);
  EXPECT_EQ(g.images.at(sc.image).w, 21);
  EXPECT_EQ(g.images.at(sc.image).h, 7);

  const auto& state = recorded(g, sc.image).state;
  EXPECT_EQ(state.m.a, 2);
  EXPECT_EQ(state.m.d, 2);
  EXPECT_EQ(state.m.b, 0);
  EXPECT_EQ(state.m.e, 0);
  EXPECT_EQ(state.join, LineJoin::Round);
  EXPECT_EQ(state.cap, LineCap::Round);
  // A new canvas has its state set but holds no paints yet.
  EXPECT_TRUE(recorded(g, sc.image).paints().empty());
}

TEST(SpriteCanvas, FlashCopiesTheImageOneToOneThenWhitensItSourceAtop) {
  RecordingGraphics g;
  const SpriteCanvas sc = makeSpriteCanvas(g, 30, 10);
  // A 30 × 10 logical canvas is 60 × 20 pixels, so the flash has that size too.
  const ImageId flash = makeFlashCopy(g, sc);
  ASSERT_NE(flash, sc.image);
  EXPECT_EQ(g.images.at(flash).w, 60);
  EXPECT_EQ(g.images.at(flash).h, 20);

  const auto paints = recorded(g, flash).paints();
  ASSERT_EQ(paints.size(), 2u);
  const auto& copy = *paints[0];
  EXPECT_EQ(copy.op, "drawImage");
  EXPECT_EQ(copy.args, (std::vector<double>{static_cast<double>(sc.image), 0, 0, 60, 20}));
  // The copy is drawn at scale 1 onto an unscaled context, so pixels map one to one.
  EXPECT_EQ(copy.transform.a, 1);
  EXPECT_EQ(copy.transform.d, 1);
  EXPECT_EQ(copy.composite, Composite::SourceOver);

  const auto& white = *paints[1];
  EXPECT_EQ(white.op, "fillRect");
  EXPECT_EQ(white.args, (std::vector<double>{0, 0, 60, 20}));
  EXPECT_EQ(white.fill, "#ffffff");
  // With SourceAtop, the white covers only pixels the copy already filled, so the flash keeps the
  // sprite's shape.
  EXPECT_EQ(white.composite, Composite::SourceAtop);
  EXPECT_EQ(white.transform.a, 1);
  EXPECT_EQ(white.alpha, 1);
}

TEST(SpriteCanvas, MakeSpritePaintsFirstAndCopiesTheFinishedImage) {
  RecordingGraphics g;
  std::size_t imagesWhilePainting = 0;
  ImageId paintedOn = -1;
  const Sprite s = makeSprite(g, 16, 20, 8, 10, [&](const Pen& p) {
    imagesWhilePainting = g.images.size();
    // Image 1 is the first image created after the display, so the Pen must hand out that image's
    // context.
    paintedOn = &p.c == &g.context(1) ? 1 : -1;
    p.c.fillRect(0, 0, 1, 1);
  });
  // Only the display and the sprite's own image exist while it is painted:
  // the flash copy is made from the finished picture.
  EXPECT_EQ(imagesWhilePainting, 2u);
  EXPECT_EQ(paintedOn, s.c);
  EXPECT_NE(s.flash, s.c);
  // The flash's first paint draws the finished picture s.c.
  EXPECT_EQ(recorded(g, s.flash).paints()[0]->args[0], s.c);
  EXPECT_EQ(g.images.at(s.c).w, 32);
  EXPECT_EQ(g.images.at(s.flash).h, 40);
  EXPECT_EQ(s.w, 16);
  EXPECT_EQ(s.h, 20);
  EXPECT_EQ(s.ax, 8);
  EXPECT_EQ(s.ay, 10);
}

}  // namespace
}  // namespace orvalith
