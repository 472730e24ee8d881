#include "ui/pad_input.h"

#include <algorithm>
#include <cmath>

namespace orvalith {

namespace {

// The directional pad as -1, 0 or 1 per axis; opposite buttons cancel, as
// opposite keys do.
void dpad(const PadReading& pad, double& x, double& y) {
  x = (pad.pressed(PadReading::DPAD_RIGHT) ? 1 : 0) - (pad.pressed(PadReading::DPAD_LEFT) ? 1 : 0);
  y = (pad.pressed(PadReading::DPAD_DOWN) ? 1 : 0) - (pad.pressed(PadReading::DPAD_UP) ? 1 : 0);
}

unsigned heldButtons(const PadReading& pad) {
  unsigned bits = 0;
  for (int b = 0; b < PadReading::BUTTONS; ++b) {
    if (pad.pressed(b)) bits |= 1u << b;
  }
  return bits;
}

}  // namespace

Movement padMovement(const PadReading& pad) {
  if (!pad.present()) return {};
  double x = 0, y = 0;
  dpad(pad, x, y);
  // The movement feeds the simulation, so only sqrt (exact everywhere) is
  // used for lengths, never hypot.
  if (x != 0 || y != 0) {
    const double len = std::sqrt(x * x + y * y);
    return {x / len, y / len};
  }
  const double sx = pad.axes[0], sy = pad.axes[1];
  const double d = std::sqrt(sx * sx + sy * sy);
  // A reading that is not a number fails the first test, an endless one the
  // second: neither moves the hero.
  if (!(d > PadInput::DEAD_ZONE) || !std::isfinite(d)) return {};
  const double m = std::min(1.0, (d - PadInput::DEAD_ZONE) / (1 - PadInput::DEAD_ZONE));
  return {sx / d * m, sy / d * m};
}

const PadCommands& PadInput::update(const GamepadReadings& readings, double nowMs) {
  commands_.count = 0;
  commands_.start = false;
  commands_.lost = false;
  move_ = {};
  Direction wanted = Direction::None;
  unsigned pressed = 0;  // buttons that went down this frame, on any pad

  for (int p = 0; p < GamepadReadings::PADS; ++p) {
    const PadReading& pad = readings.pads[p];
    const std::size_t slot = static_cast<std::size_t>(p);
    if (!pad.present()) {
      if (present_[slot] && playing_ == p) {
        commands_.lost = true;
        playing_ = -1;
      }
      present_[slot] = false;
      held_[slot] = 0;
      continue;
    }
    const unsigned now = heldButtons(pad);
    if (present_[slot] && (now & ~held_[slot]) != 0) {
      pressed |= now & ~held_[slot];
      playing_ = p;
    }
    present_[slot] = true;
    held_[slot] = now;

    if (!steering()) {
      move_ = padMovement(pad);
      if (steering()) playing_ = p;
    }
    if (wanted == Direction::None) {
      double x = 0, y = 0;
      dpad(pad, x, y);
      if (x == 0 && y == 0) {
        // The stick counts along its stronger axis, once pushed past half way.
        const double sx = pad.axes[0], sy = pad.axes[1];
        if (std::fabs(sx) >= NAV_THRESHOLD || std::fabs(sy) >= NAV_THRESHOLD) {
          if (std::fabs(sx) > std::fabs(sy)) x = sx; else y = sy;
        }
      }
      if (y < 0) wanted = Direction::Up;
      else if (y > 0) wanted = Direction::Down;
      else if (x < 0) wanted = Direction::Left;
      else if (x > 0) wanted = Direction::Right;
    }
  }

  bool emit = false;
  if (wanted != direction_) {
    emit = wanted != Direction::None;
    directionKept_ = false;
    nextRepeatMs_ = nowMs + REPEAT_DELAY_MS;
  } else if (wanted != Direction::None && nowMs >= nextRepeatMs_) {
    emit = !directionKept_;
    nextRepeatMs_ = nowMs + REPEAT_EVERY_MS;
  }
  direction_ = wanted;
  auto add = [this](Nav nav) { commands_.navs[static_cast<std::size_t>(commands_.count++)] = nav; };
  if (emit) {
    switch (wanted) {
      case Direction::Up: add(Nav::Up); break;
      case Direction::Down: add(Nav::Down); break;
      case Direction::Left: add(Nav::Left); break;
      case Direction::Right: add(Nav::Right); break;
      case Direction::None: break;
    }
  }
  if (pressed & (1u << PadReading::SOUTH)) add(Nav::Activate);
  if (pressed & (1u << PadReading::EAST)) add(Nav::Back);
  commands_.start = (pressed & (1u << PadReading::START)) != 0;
  return commands_;
}

}  // namespace orvalith
