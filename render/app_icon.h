// The application icon: the starting hero standing on a muted teal disc,
// centred on a dark navy field. Painted from the game's own hero painter at
// whatever square size is asked for, so every size is drawn sharp instead of
// being scaled from another. tools/make_icons.mjs turns it into the page's
// icon files.
#pragma once

#include "platform/canvas.h"

namespace orvalith {

// Paints the icon into a new size x size image and returns the image. The
// picture covers every pixel (no transparency), so the same image works as a
// plain icon and as a maskable one whose corners the system may cut away.
ImageId makeAppIcon(Graphics& g, int size);

}  // namespace orvalith
