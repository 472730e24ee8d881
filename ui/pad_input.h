// The gamepads turned into what the game takes from them each frame: the
// hero's movement, and the commands that drive the screens' focus.
//
// Movement comes from the left stick, past a radial dead zone and rescaled so
// its strength runs 0..1 from the zone's edge (the same strength the touch
// stick gives), or from the directional pad, which gives the eight unit
// directions the movement keys give and wins over the stick. With several
// pads the first slot that gives a direction steers.
//
// Commands: a press of the south button (Activate), the east button (Back)
// or Start gives one command on the frame it is seen pressed, never again
// while it stays held. A direction (the directional pad, or the stick pushed
// past half way) gives one command when it begins and, held, repeats after a
// delay like a key's auto-repeat. A pad that appears with buttons already held (the press that
// made the platform expose it) gives no command for them until they are
// released and pressed again. A pad that leaves holds nothing any more;
// when it was the pad played with last (the last to press a button or give
// a direction), the frame says so, and a run pauses.
//
// Who calls: the app controller, once per frame with the frame's readings,
// before the frame loop steps the run; the movement is then read by the
// frame loop's step.
#pragma once

#include <array>

#include "platform/gamepads.h"
#include "render/run_input.h"
#include "ui/focus.h"

namespace orvalith {

// The commands of one frame: the screens' navigation (a direction first,
// then Activate and Back) and whether Start was pressed.
struct PadCommands {
  std::array<Nav, 3> navs{};  // at most a direction, Activate and Back
  int count = 0;
  bool start = false;
  // The pad played with last went away (unplugged, out of battery).
  bool lost = false;

  const Nav* begin() const { return navs.data(); }
  const Nav* end() const { return navs.data() + count; }
};

class PadInput {
 public:
  static constexpr double DEAD_ZONE = 0.2;        // of the stick's full travel
  static constexpr double NAV_THRESHOLD = 0.5;    // stick travel that counts as a direction in menus
  static constexpr double REPEAT_DELAY_MS = 400;  // a held direction's first repeat
  static constexpr double REPEAT_EVERY_MS = 150;  // and the ones after it

  // Takes the frame's readings; nowMs is the frame's time stamp. Returns the
  // commands of this frame, valid until the next update.
  const PadCommands& update(const GamepadReadings& readings, double nowMs);

  // The pads' movement as of the last update; (0, 0) when no pad gives a
  // direction.
  Movement move() const { return move_; }
  // Whether a pad gives a direction: its movement then replaces the keys'
  // and the touch stick's.
  bool steering() const { return move_.x != 0 || move_.y != 0; }
  // The direction held now steers the hero: it gives no more commands until
  // it is let go or changed, so a stick held in mid-stride does not run the
  // focus through a level-up that opens meanwhile.
  void keepDirectionForRun() { directionKept_ = direction_ != Direction::None; }

 private:
  enum class Direction { None, Up, Down, Left, Right };

  // Bit b: button b is held, as of the last update; a pad that just appeared
  // starts from what it holds then.
  std::array<unsigned, GamepadReadings::PADS> held_{};
  std::array<bool, GamepadReadings::PADS> present_{};
  int playing_ = -1;  // the slot played with last, -1 for none
  Direction direction_ = Direction::None;
  bool directionKept_ = false;
  double nextRepeatMs_ = 0;
  Movement move_;
  PadCommands commands_;
};

// The movement of one pad: the directional pad's eight directions, else the
// left stick past the dead zone, else (0, 0).
Movement padMovement(const PadReading& pad);

}  // namespace orvalith
