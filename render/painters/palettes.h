// The painters' shared colours: the outline most pictures share, and those
// they are given as arguments (one palette per hero, the four slime tints and
// the gem and King Slime pairs).
#pragma once

#include <array>
#include <string_view>

#include "sim/content.h"

namespace orvalith {

// The dark outline of most sprites and icons; the world renderer draws the
// outline of the arrows that point to what lies off screen in it too.
inline constexpr const char* OUTLINE_COLOR = "#141a2b";

// The top and bottom colours of a vertical gradient.
struct ColorPair {
  const char* top;
  const char* bottom;
};

enum class HeroHat { Helm, Hood, Wizard, Horned };

struct HeroPalette {
  const char* heroId;
  ColorPair armor;
  ColorPair helm;
  const char* cape;
  HeroHat hat;
};

// In HEROES order.
inline constexpr std::array<HeroPalette, HERO_COUNT> HERO_PALETTES{{
    {"kael", {"#7fd3f0", "#2a7fa6"}, {"#d8f3ff", "#7fd3f0"}, "#8b5cf6", HeroHat::Helm},
    {"lyra", {"#8ef0b8", "#2a9d62"}, {"#5ad08f", "#1f7a4b"}, "#f3c86b", HeroHat::Hood},
    {"orin", {"#c9b5ff", "#6d3fd6"}, {"#a78bfa", "#5b33c2"}, "#2ea9d5", HeroHat::Wizard},
    {"brann", {"#ffc58f", "#c9622e"}, {"#e8edf7", "#9aa3bd"}, "#c0392b", HeroHat::Horned},
}};

constexpr bool palettesFollowHeroes() {
  for (int i = 0; i < HERO_COUNT; ++i) {
    if (std::string_view(HERO_PALETTES[i].heroId) != HEROES[i].id) return false;
  }
  return true;
}
static_assert(palettesFollowHeroes(), "HERO_PALETTES must list the heroes in HEROES order");

// Indexed by a slime's tint: green, violet, orange, cyan.
inline constexpr int SLIME_TINTS = 4;
inline constexpr std::array<ColorPair, SLIME_TINTS> SLIME_COLORS{{
    {"#7cf0a8", "#22a866"},
    {"#b48cff", "#6d3fd6"},
    {"#ffb36b", "#e5622e"},
    {"#7ef0ff", "#2a8fc4"},
}};

inline constexpr ColorPair KING_SLIME_COLORS{"#9ff7c0", "#1f9e5c"};

// Blue, green, violet: the three gem sizes.
inline constexpr std::array<ColorPair, 3> GEM_COLORS{{
    {"#bdefff", "#2ea9d5"},
    {"#b9ffd6", "#22a866"},
    {"#e3d4ff", "#8b5cf6"},
}};

}  // namespace orvalith
