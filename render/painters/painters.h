// Every picture of the game as a painter: a function that draws one sprite
// or icon from vector shapes in its logical units (see paint_kit.h). Each
// painter sets its own outline colour and width before its first shape, so it
// can be placed inside another picture (the icons do) without inheriting
// anything but the transform.
#pragma once

#include <string_view>

#include "render/painters/paint_kit.h"
#include "render/painters/palettes.h"

namespace orvalith {

// Heroes, 64 x 72. n is the walking leg offset: the left leg's top rises by
// n, the right one's sinks by n and the cape's lower corners spread by n.
void paintHero(const Pen& p, const HeroPalette& palette, double n);

// Monsters.
void paintSlime(const Pen& p, const ColorPair& colors, double w, double h, bool crowned);
void paintBat(const Pen& p, bool wingsUp);             // 44 x 32
void paintImp(const Pen& p, double t);                 // 40 x 42, t: leg offset
void paintWisp(const Pen& p, double t);                // 28 x 34, t: flame tip offset
void paintGolem(const Pen& p, double t);               // 64 x 66, t: leg offset
void paintWarlord(const Pen& p, double t);             // 152 x 160, t: leg and cape offset

// Pickups and weapons.
void paintGem(const Pen& p, const ColorPair& colors);  // 16 x 20
void paintCoin(const Pen& p);                          // 18 x 18
void paintHeart(const Pen& p);                         // 24 x 24
void paintMagnet(const Pen& p);                        // 24 x 24
void paintChest(const Pen& p);                         // 36 x 34
void paintSword(const Pen& p);                         // 20 x 56, tip up
void paintKnife(const Pen& p);                         // 30 x 10, point right
void paintAxe(const Pen& p);                           // 40 x 40

// The 48 x 48 interface icon with this id (one of ICON_IDS); an unknown id
// paints nothing.
void paintIcon(const Pen& p, std::string_view id);

}  // namespace orvalith
