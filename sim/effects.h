// Short-lived visuals (effects.cpp): particle bursts, floating texts, bolts
// and screen shake. They change play only through the fx draws they make.
#pragma once

#include <string_view>

#include "sim/run.h"

namespace orvalith {

void burst(Run& run, double x, double y, const char* color, int count, double speed = 160, double size = 4);
// A floating text; an unimportant one is dropped when many are on screen.
void text(Run& run, double x, double y, std::string_view str, const char* color, double size, bool important = true);
// A jagged lightning line from (x1, y1) to (x2, y2).
void bolt(Run& run, double x1, double y1, double x2, double y2);
// Raises the screen shake, when the setting allows it, up to its cap.
void addShake(Run& run, double amount);
// Ages every effect and lets the shake fade.
void updateFx(Run& run, double dt);

}  // namespace orvalith
