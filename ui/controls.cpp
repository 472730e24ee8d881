#include "ui/controls.h"

#include <cmath>
#include <iterator>

namespace orvalith {

namespace {

// The movement keys by lower-cased key value; bit i of the held set stands
// for MOVE_KEYS[i]. Each direction has two keys, and holding both counts once.
constexpr std::string_view MOVE_KEYS[] = {"a", "arrowleft", "d", "arrowright", "w", "arrowup", "s", "arrowdown"};
constexpr unsigned LEFT = 0x03, RIGHT = 0x0c, UP = 0x30, DOWN = 0xc0;

// The key's bit, or 0 for a key that does not move the hero.
unsigned keyBit(std::string_view key) {
  const std::string lower = lowerKey(key);
  for (unsigned i = 0; i < std::size(MOVE_KEYS); ++i) {
    if (lower == MOVE_KEYS[i]) return 1u << i;
  }
  return 0;
}

}  // namespace

std::string lowerKey(std::string_view key) {
  std::string out(key);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Controls::keyDown(std::string_view key) {
  // Pause keys act on every press and are never held, so they cannot move the
  // hero; their default action is none of our business.
  if (key == "Escape" || key == "p" || key == "P") {
    onPause();
    return false;
  }
  if (key == "Shift") shift_ = true;
  keys_ |= keyBit(key);
  return key.substr(0, 5) == "Arrow" || key == " ";
}

void Controls::keyUp(std::string_view key) {
  // Lower-cased like the press, so a key pressed with Shift and released
  // without it (or the reverse) is still released.
  if (key == "Shift") shift_ = false;
  keys_ &= ~keyBit(key);
}

bool Controls::held(std::string_view key) const {
  const unsigned bit = keyBit(key);
  return bit != 0 && (keys_ & bit) != 0;
}

void Controls::blur() {
  keys_ = 0;
  shift_ = false;
  release();
}

bool Controls::pointerDown(int id, double x, double y) {
  // One steering pointer at a time: a second finger is ignored for good,
  // even after the first lifts, until it is pressed again.
  if (stick_.active) return false;
  stick_ = Stick{true, id, x, y, x, y};
  return true;
}

void Controls::pointerMove(int id, double x, double y) {
  if (!stick_.active || id != stick_.id) return;
  StickPose pose{stick_.ox, stick_.oy, x, y};
  pullStickCentre(pose);
  stick_.ox = pose.ox;
  stick_.oy = pose.oy;
  stick_.x = x;
  stick_.y = y;
}

void Controls::pointerUp(int id) {
  if (id == stick_.id) release();
}

void Controls::release() {
  stick_.active = false;
  stick_.id = -1;
}

Movement Controls::move() const {
  double x = 0, y = 0;
  if (keys_ & LEFT) x -= 1;
  if (keys_ & RIGHT) x += 1;
  if (keys_ & UP) y -= 1;
  if (keys_ & DOWN) y += 1;
  if (x != 0 || y != 0) {
    // The movement feeds the simulation, so only sqrt (exact everywhere) is
    // used for lengths, never hypot.
    const double len = std::sqrt(x * x + y * y);
    return {x / len, y / len};
  }
  if (!stick_.active) return {};
  Movement m;
  stickMovement(StickPose{stick_.ox, stick_.oy, stick_.x, stick_.y}, m.x, m.y);
  return m;
}

}  // namespace orvalith
