// Text keys of the sprites, the atlas's lookups by text and its data URLs.
#include <array>

#include "render/sprite_atlas.h"

namespace orvalith {

namespace {

// In SpriteId order.
constexpr std::array<const char*, SPRITE_COUNT> SPRITE_KEYS{
    "hero_kael_0",  "hero_kael_1",  "hero_kael_2",  "hero_kael_3",  //
    "hero_lyra_0",  "hero_lyra_1",  "hero_lyra_2",  "hero_lyra_3",  //
    "hero_orin_0",  "hero_orin_1",  "hero_orin_2",  "hero_orin_3",  //
    "hero_brann_0", "hero_brann_1", "hero_brann_2", "hero_brann_3", //
    "slime_0",      "slime_1",      "slime_2",      "slime_3",      //
    "bat_0",        "bat_1",        "imp_0",        "imp_1",        //
    "wisp_0",       "wisp_1",       "golem_0",      "golem_1",      //
    "kingslime",    "warlord_0",    "warlord_1",                    //
    "gem_0",        "gem_1",        "gem_2",                        //
    "coin",         "heart",        "magnet",       "chest",        //
    "sword",        "knife",        "axe",
};
// Holds only while Axe is the last SpriteId; a sprite added after it without raising SPRITE_COUNT
// fails to compile here.
static_assert(static_cast<int>(SpriteId::Axe) + 1 == SPRITE_COUNT);

// One shared empty string, so icon and portrait can return a reference for an unknown id without
// it pointing at a temporary.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

const char* spriteKey(SpriteId id) { return SPRITE_KEYS[static_cast<int>(id)]; }

// Linear scan over the keys; index i maps straight to sprites[i] because SPRITE_KEYS is in
// SpriteId order.
const Sprite* SpriteAtlas::byKey(std::string_view key) const {
  for (int i = 0; i < SPRITE_COUNT; ++i) {
    if (key == SPRITE_KEYS[i]) return &sprites[i];
  }
  return nullptr;
}

// Fills an empty url once and keeps it, so later calls only return the stored string; with no
// encoder an empty url is returned as it is.
const std::string& SpriteAtlas::encoded(std::string& url, ImageId image) const {
  if (url.empty() && encoder != nullptr) url = encoder->toDataUrl(image);
  return url;
}

const std::string& SpriteAtlas::icon(std::string_view id) const {
  for (int i = 0; i < ICON_COUNT; ++i) {
    if (id == ICON_IDS[i]) return encoded(icons[i], iconImages[i]);
  }
  return emptyText();
}

const std::string& SpriteAtlas::portrait(std::string_view heroId) const {
  for (int i = 0; i < HERO_COUNT; ++i) {
    if (heroId == HEROES[i].id) return encoded(portraits[i], portraitImage(i));
  }
  return emptyText();
}

// A turn is used up even when icon or portrait already filled that URL; encoded then does nothing,
// so each call encodes at most one image. Turns 0 to 14 are the icons, turn 15 is the first
// portrait, and once every turn is taken the call returns false.
bool SpriteAtlas::encodeNext() {
  if (encoder == nullptr || nextEncoded_ >= ICON_COUNT + HERO_COUNT) return false;
  const int i = nextEncoded_++;
  if (i < ICON_COUNT) {
    encoded(icons[i], iconImages[i]);
  } else {
    encoded(portraits[i - ICON_COUNT], portraitImage(i - ICON_COUNT));
  }
  return true;
}

}  // namespace orvalith
