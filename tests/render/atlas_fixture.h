// The whole atlas painted onto the recording graphics, for tests that look at
// finished sprites and icons.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "picture.h"
#include "render/sprite_atlas.h"

namespace orvalith::testing {

class AtlasTest : public ::testing::Test {
 protected:
  AtlasTest() { buildSpriteAtlas(g, atlas); }

  const Sprite& sprite(std::string_view key) const {
    const Sprite* s = atlas.byKey(key);
    EXPECT_NE(s, nullptr) << key;
    return s ? *s : atlas.sprites[0];
  }
  // The recorded calls of a sprite's image, or of an icon's image for "icon:<id>".
  const RecordingCanvas& canvasOf(std::string_view key) const {
    if (key.rfind("icon:", 0) == 0) return recorded(g, imageOfUrl(atlas.icon(key.substr(5))));
    return recorded(g, sprite(key).c);
  }
  std::vector<std::string> picture(std::string_view key) const {
    if (key.rfind("icon:", 0) == 0) return pictureOf(g, imageOfUrl(atlas.icon(key.substr(5))));
    return pictureOf(g, sprite(key).c);
  }

  RecordingGraphics g;
  SpriteAtlas atlas;
};

}  // namespace orvalith::testing
