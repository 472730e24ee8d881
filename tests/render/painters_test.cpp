// What the painters put on the finished sprites and icons: outlines, the
// walking frames, the slime shapes and the shared icon pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atlas_fixture.h"
#include "render/painters/palettes.h"

namespace orvalith {
namespace {

using testing::AtlasTest;
using testing::DrawCall;

// Each case names an atlas canvas and the lineWidth and strokeStyle its first recorded stroke must
// have. Most use OUTLINE_COLOR, a few use their own colour, and the base width grows with the
// sprite: 2.5 on a slime against 5 on the King Slime.
TEST_F(AtlasTest, FirstOutlineUsesThePaintersColourAndBaseWidth) {
  const struct {
    const char* key;
    double width;
    const char* color;
  } cases[] = {
      {"hero_lyra_1", 2.5, OUTLINE_COLOR}, {"slime_2", 2.5, OUTLINE_COLOR}, {"kingslime", 5, OUTLINE_COLOR},
      {"bat_0", 2.2, OUTLINE_COLOR},       {"imp_1", 2.4, OUTLINE_COLOR},   {"wisp_0", 2, "#1a3d66"},
      {"golem_1", 3, OUTLINE_COLOR},       {"warlord_0", 4, OUTLINE_COLOR}, {"gem_1", 1.6, OUTLINE_COLOR},
      {"coin", 1.8, "#8a5a1b"},            {"heart", 2, OUTLINE_COLOR},     {"magnet", 6, "#e5484d"},
      {"chest", 2.4, OUTLINE_COLOR},       {"sword", 1.8, "#1d4a63"},       {"knife", 1.4, "#1d4a63"},
      {"axe", 2.2, OUTLINE_COLOR},         {"icon:storm", 3, OUTLINE_COLOR}, {"icon:armor", 3, OUTLINE_COLOR},
      // A placed painter keeps its own outline inside the icon.
      {"icon:blade", 1.8, "#1d4a63"},      {"icon:chest", 2.4, OUTLINE_COLOR},
  };
  // named("stroke") lists the stroke calls in recording order, so index 0 is the first outline
  // drawn. The ASSERT ends this case before strokes[0] is read from an empty list.
  for (const auto& k : cases) {
    const auto strokes = canvasOf(k.key).named("stroke");
    ASSERT_FALSE(strokes.empty()) << k.key;
    EXPECT_EQ(strokes[0]->lineWidth, k.width) << k.key;
    EXPECT_EQ(strokes[0]->strokeStyle, k.color) << k.key;
  }
}

TEST_F(AtlasTest, StrokesWithOtherWidthsAreTheNamedDetails) {
  // Everything a hero outlines uses the base width except its mouth.
  const auto heroStrokes = canvasOf("hero_kael_0").named("stroke");
  // The loop stops one short of the end. Every hero stroke except the last must be the base
  // outline; the last one, the mouth, is checked on its own below.
  for (std::size_t i = 0; i + 1 < heroStrokes.size(); ++i) {
    EXPECT_EQ(heroStrokes[i]->lineWidth, 2.5);
    EXPECT_EQ(heroStrokes[i]->strokeStyle, OUTLINE_COLOR);
  }
  EXPECT_EQ(heroStrokes.back()->lineWidth, 1.6);
  EXPECT_EQ(heroStrokes.back()->strokeStyle, "#a5552c");

  // The King Slime's crown keeps a thinner outline than its body.
  EXPECT_EQ(canvasOf("kingslime").named("stroke").back()->lineWidth, 2.5);
  // The golem's cracks are translucent strokes of width 2.
  const auto golem = canvasOf("golem_0").named("stroke");
  // The cracks are drawn after everything else, so the last stroke is the one that carries the
  // crack width and the translucent colour.
  EXPECT_EQ(golem.back()->lineWidth, 2);
  EXPECT_EQ(golem.back()->strokeStyle, "rgba(20, 26, 43, 0.45)");
}

// Frames 0 and 2 must give the same picture text, while frame 1 must differ. The picture text
// includes operands and drawing state, so a changed colour, width or transform in either frame
// breaks the equality.
TEST_F(AtlasTest, HeroFramesZeroAndTwoAreIdentical) {
  for (const HeroRow& hero : HEROES) {
    const std::string prefix = "hero_" + std::string(hero.id) + "_";
    EXPECT_EQ(picture(prefix + "0"), picture(prefix + "2")) << hero.id;
    EXPECT_NE(picture(prefix + "0"), picture(prefix + "1")) << hero.id;
  }
}

// The legs are the first two roundRects; args[1] is a leg's top and args[3] its height. Frame 1
// moves the tops to 49.5 and 54.5 and frame 3 swaps them, while top + height stays 66, the hero's
// anchor y in the atlas table.
TEST_F(AtlasTest, HeroFramesOneAndThreeMoveLegsAndCapeOppositeWaysWithFeetOnTheAnchor) {
  const struct {
    const char* key;
    double leftTop, rightTop, capeRight, capeLeft;
  } cases[] = {
      {"hero_kael_0", 52, 52, 50, 14},
      {"hero_kael_1", 49.5, 54.5, 52.5, 11.5},
      {"hero_kael_3", 54.5, 49.5, 47.5, 16.5},
      {"hero_brann_1", 49.5, 54.5, 52.5, 11.5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    const auto& c = canvasOf(k.key);
    const auto legs = c.named("roundRect");
    ASSERT_GE(legs.size(), 2u);
    EXPECT_EQ(legs[0]->args[1], k.leftTop);
    EXPECT_EQ(legs[1]->args[1], k.rightTop);
    // Checked for both legs, so the moving legs still end on the anchor line: for example 49.5 +
    // 16.5 = 66.
    for (int i : {0, 1}) EXPECT_EQ(legs[i]->args[1] + legs[i]->args[3], 66);

    // The cape is the first path: two fixed shoulders, then the lower corners.
    const auto corners = c.named("lineTo");
    ASSERT_GE(corners.size(), 3u);
    // Only the lower corners move: 50 and 14 become 52.5 and 11.5 in frame 1, so the cape widens
    // by 2.5 on each side, and in frame 3 it narrows by the same amount.
    EXPECT_EQ(corners[0]->args, (std::vector<double>{46, 34}));
    EXPECT_EQ(corners[1]->args, (std::vector<double>{k.capeRight, 62}));
    EXPECT_EQ(corners[2]->args, (std::vector<double>{k.capeLeft, 62}));
  }
}

// For each palette, the first fill on frame 0 must be the cape colour. The armour is found as a
// gradient whose stops are the palette's top and bottom colours at offsets 0 and 1.
TEST_F(AtlasTest, HeroesWearTheirPalettes) {
  for (int h = 0; h < HERO_COUNT; ++h) {
    const HeroPalette& pal = HERO_PALETTES[h];
    const auto& fills = canvasOf("hero_" + std::string(pal.heroId) + "_0").named("fill");
    EXPECT_EQ(fills[0]->fill, pal.cape) << pal.heroId;
    bool armor = false;
    for (const auto& line : picture("hero_" + std::string(pal.heroId) + "_0")) {
      // In the picture text each stop is written as '|', the offset and a space, then the colour,
      // so offsets 0 and 1 print as "|0 " and "|1 ". A third stop between them would break the
      // match.
      armor = armor || line.find(std::string("|0 ") + pal.armor.top + "|1 " + pal.armor.bottom) != std::string::npos;
    }
    EXPECT_TRUE(armor) << pal.heroId;
  }
}

// The first bezierCurveTo ends at the dome's top, so args[4] and args[5] are its x and y. The King
// Slime's 26.4 is not exact in floating point, hence EXPECT_NEAR.
TEST_F(AtlasTest, SlimeDomeTopAndOutlineFollowItsSize) {
  const struct {
    const char* key;
    double domeX, domeTop, width;
    const char* topColor;
    bool crowned;
  } cases[] = {
      {"slime_0", 20, 4, 2.5, "#7cf0a8", false},
      {"slime_3", 20, 4, 2.5, "#7ef0ff", false},
      {"kingslime", 65, 26.4, 5, "#9ff7c0", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    const auto& c = canvasOf(k.key);
    const auto curves = c.named("bezierCurveTo");
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(curves[0]->args[4], k.domeX);
    EXPECT_NEAR(curves[0]->args[5], k.domeTop, 1e-12);
    const auto fills = c.named("fill");
    EXPECT_EQ(fills[0]->lineWidth, k.width);
    // fills[0]->fill holds "gradient:N". substr(9) skips that nine-character prefix to reach N,
    // and stops[0] is the first stop, the top colour.
    EXPECT_EQ(g.gradients.at(std::stoi(fills[0]->fill.substr(9))).stops[0].second, k.topColor);
    bool crown = false;
    // Any fill in the crown colour counts, so only the King Slime may use that colour anywhere in
    // its fills.
    for (const DrawCall* f : fills) crown = crown || f->fill == "#f3c86b";
    EXPECT_EQ(crown, k.crowned);
  }
}

TEST_F(AtlasTest, VitalityAndHealAreTheSameHeartAtTwiceItsSize) {
  EXPECT_EQ(picture("icon:vitality"), picture("icon:heal"));
  // The two icons are separate images, so their data URLs differ even though their recorded calls
  // are equal.
  EXPECT_NE(atlas.icon("vitality"), atlas.icon("heal"));
  EXPECT_NE(picture("icon:vitality"), picture("icon:gold"));

  // Placed at (0, 2) with scale 2 inside an icon canvas already scaled by 2.
  const auto fills = canvasOf("icon:heal").named("fill");
  ASSERT_FALSE(fills.empty());
  const auto& m = fills[0]->transform;
  EXPECT_EQ(m.a, 4);
  EXPECT_EQ(m.d, 4);
  EXPECT_EQ(m.e, 0);
  EXPECT_EQ(m.f, 4);
  // rfind with position 0 returns 0 only when the string starts with the prefix.
  EXPECT_EQ(fills[0]->fill.rfind("gradient:", 0), 0u);
}

// Every save must be matched by a restore. After painting, the matrix must be back to the icon
// canvas's own scale of 2, with no skew and no offset.
TEST_F(AtlasTest, PlacedPaintersLeaveTheIconStateAsTheyFoundIt) {
  for (const char* id : ICON_IDS) {
    const auto& c = canvasOf("icon:" + std::string(id));
    EXPECT_EQ(c.named("save").size(), c.named("restore").size()) << id;
    EXPECT_EQ(c.state.m.a, 2) << id;
    EXPECT_EQ(c.state.m.b, 0) << id;
    EXPECT_EQ(c.state.m.e, 0) << id;
    EXPECT_EQ(c.state.m.f, 0) << id;
  }
}

}  // namespace
}  // namespace orvalith
