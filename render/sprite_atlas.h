// The pre-painted pictures of the game: 41 world sprites (each with a white
// silhouette for hit flashes), 15 interface icons and 4 hero portraits as PNG
// data URLs. Everything is painted once at start-up; afterwards the renderer
// only copies the images. An icon's or portrait's data URL is encoded from its
// finished image when the app encodes it in idle time after start-up
// (encodeNext), or the first time the interface asks for it, and kept.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "sim/content.h"

namespace orvalith {

inline constexpr double SPRITE_SCALE = 2;  // image pixels per logical unit

struct Sprite {
  ImageId c = 0;      // ceil(w * 2) x ceil(h * 2) pixels
  ImageId flash = 0;  // the same size: white wherever c has coverage
  double w = 0, h = 0;    // logical size
  double ax = 0, ay = 0;  // anchor, logical units from the top-left
};

// Every sprite by a fixed index, so the renderer finds one without building
// its text key each frame. Order is the atlas's painting order.
enum class SpriteId : int {
  HeroKael0, HeroKael1, HeroKael2, HeroKael3,
  HeroLyra0, HeroLyra1, HeroLyra2, HeroLyra3,
  HeroOrin0, HeroOrin1, HeroOrin2, HeroOrin3,
  HeroBrann0, HeroBrann1, HeroBrann2, HeroBrann3,
  Slime0, Slime1, Slime2, Slime3,
  Bat0, Bat1, Imp0, Imp1, Wisp0, Wisp1, Golem0, Golem1,
  KingSlime, Warlord0, Warlord1,
  Gem0, Gem1, Gem2,
  Coin, Heart, Magnet, Chest, Sword, Knife, Axe,
};
inline constexpr int SPRITE_COUNT = 41;

// Text key of a sprite ("hero_kael_0", "bat_1", "kingslime", "gem_2", ...).
const char* spriteKey(SpriteId id);

inline constexpr int ICON_COUNT = 15;
// Icon ids in table order.
inline constexpr std::array<const char*, ICON_COUNT> ICON_IDS{
    "blade", "knife", "whirl", "storm", "halo", "axe", "might", "haste",
    "boots", "magnet", "vitality", "armor", "gold", "heal", "chest"};

inline constexpr int HERO_FRAMES = 4;  // walking frames per hero; frame 0 is its portrait

struct SpriteAtlas {
  std::array<Sprite, SPRITE_COUNT> sprites{};
  std::array<ImageId, ICON_COUNT> iconImages{};  // 96 x 96 pixels, ICON_IDS order
  ImageId backgroundTile = 0;                     // 256 x 256 pixels
  // Encodes the data URLs; null when every URL below is already filled in.
  Graphics* encoder = nullptr;
  // PNG data URLs (ICON_IDS order, HEROES order), each empty until it is
  // first asked for. Filling one in changes no picture, so the const
  // readers of the interface may do it.
  mutable std::array<std::string, ICON_COUNT> icons;
  mutable std::array<std::string, HERO_COUNT> portraits;

  const Sprite& get(SpriteId id) const { return sprites[static_cast<int>(id)]; }
  // nullptr for an unknown key.
  const Sprite* byKey(std::string_view key) const;
  // The data URL of an icon id, or of a hero's portrait (the image of its
  // frame 0); empty for an unknown id. The first call for each encodes it.
  const std::string& icon(std::string_view id) const;
  const std::string& portrait(std::string_view heroId) const;
  // Encodes the next data URL in turn (the icons in ICON_IDS order, then the
  // portraits), unless it was already asked for, so that a dialog never
  // waits for a PNG; false once every one has had its turn (or there is no
  // encoder), true otherwise. One at a time, so each call stays short.
  bool encodeNext();

 private:
  const std::string& encoded(std::string& url, ImageId image) const;
  ImageId portraitImage(int hero) const { return sprites[hero * HERO_FRAMES].c; }
  int nextEncoded_ = 0;  // the turn of encodeNext: icons, then portraits
};

// Paints everything, in the fixed order: each hero's four frames (the first
// is its portrait), the monsters, the pickups, the weapons, the icons, and
// last the meadow tile (backgroundTile, made with makeBackgroundTile). Keeps g
// as the encoder of the data URLs, so g must outlive the atlas. Start-up only.
void buildSpriteAtlas(Graphics& g, SpriteAtlas& atlas);
// The 256 x 256 meadow tile, painted at scale 1 from its own fixed random
// sequence, so it is the same on every start. Start-up only; buildSpriteAtlas
// already calls it.
ImageId makeBackgroundTile(Graphics& g);

}  // namespace orvalith
