// Where an arrow key or a pad's direction moves the focus on a screen that
// is laid out: to the nearest action in that direction, so that in grids
// (the main menu's two columns, a row of buttons) Down goes to the action
// below and Right to the one beside, whatever their order in the markup.
#pragma once

#include <span>

#include "platform/document.h"
#include "ui/focus.h"

namespace orvalith {

// The index of the action a direction (Up, Down, Left or Right) moves to
// from the action at index from, given every action's box. Candidates lie
// wholly beyond the focused box's edge in that direction; the nearest is the
// one with the smallest gap plus twice the gap across (none where the two
// overlap across), then the one whose centre is nearest across, then the
// first in document order. Up and Down with nothing beyond wrap to the
// action furthest the other way (the top or the bottom of the screen),
// nearest across; Left and Right with nothing beyond stay at from. Actions
// that are not laid out (no size) are never chosen. Returns -1 when the
// focused action itself is not laid out.
int actionInDirection(std::span<const LayoutBox> boxes, int from, Nav direction);

}  // namespace orvalith
