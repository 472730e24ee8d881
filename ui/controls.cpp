#include "ui/controls.h"

#include <cmath>

namespace orvalith {

namespace {

// Bits of the held set: for each direction the bound key (bit 2i) and its
// arrow (bit 2i + 1), in KeyAction order up, left, down, right. Holding both
// counts once.
constexpr std::string_view ARROWS[] = {"ArrowUp", "ArrowLeft", "ArrowDown", "ArrowRight"};
constexpr unsigned UP = 0x03, LEFT = 0x0c, DOWN = 0x30, RIGHT = 0xc0;

}  // namespace

const KeyBindings Controls::DEFAULT_KEYS{};

std::string codeForKey(std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return std::string("Key") + static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return std::string("Key") + c;
    if (c >= '0' && c <= '9') return std::string("Digit") + c;
    if (c == ' ') return "Space";
  }
  return std::string(key);
}

unsigned Controls::keyBit(std::string_view key, std::string_view code) const {
  const std::string placed = code.empty() ? codeForKey(key) : std::string(code);
  for (unsigned i = 0; i < 4; ++i) {
    if (placed == keys_->codes[i]) return 1u << (2 * i);
    if (placed == ARROWS[i]) return 2u << (2 * i);
  }
  return 0;
}

bool Controls::keyDown(std::string_view key, std::string_view code) {
  // Pause keys act on every press and are never held, so they cannot move the
  // hero; their default action is none of our business.
  if (key == "Escape" || (code.empty() ? codeForKey(key) : std::string(code)) == keys_->code(KeyAction::Pause)) {
    onPause();
    return false;
  }
  if (key == "Shift") shift_ = true;
  held_ |= keyBit(key, code);
  return key.substr(0, 5) == "Arrow" || key == " ";
}

void Controls::keyUp(std::string_view key, std::string_view code) {
  // By position like the press, so a key pressed with Shift and released
  // without it (or the reverse) is still released.
  if (key == "Shift") shift_ = false;
  held_ &= ~keyBit(key, code);
}

bool Controls::held(std::string_view key, std::string_view code) const {
  const unsigned bit = keyBit(key, code);
  return bit != 0 && (held_ & bit) != 0;
}

void Controls::blur() {
  held_ = 0;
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
  if (held_ & LEFT) x -= 1;
  if (held_ & RIGHT) x += 1;
  if (held_ & UP) y -= 1;
  if (held_ & DOWN) y += 1;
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
