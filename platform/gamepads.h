// The gamepads the player holds, read whole once per frame.
//
// Only pads with the standard layout (the browser's "standard" mapping, where
// button 0 is the bottom face button and 12 to 15 the directional pad) are
// reported. A pad with any other mapping is left out as if absent: its
// numbering says nothing about where a button sits, so guessing would put
// "back" under the player's "confirm".
//
// Who calls: the app controller, once at the start of every frame, before
// the frame loop steps the run; never from an input handler, and never more
// than once a frame.
#pragma once

namespace orvalith {

// One pad slot's state at the moment of the poll. Every member is a double so
// the web side writes a whole slot as one run of numbers.
struct PadReading {
  static constexpr int AXES = 4;      // left stick x, y; right stick x, y; each -1..1, y down
  static constexpr int BUTTONS = 17;  // the standard layout's buttons, in its order

  // The standard layout's buttons used by the game.
  static constexpr int SOUTH = 0;  // confirm
  static constexpr int EAST = 1;   // back
  static constexpr int START = 9;
  static constexpr int DPAD_UP = 12, DPAD_DOWN = 13, DPAD_LEFT = 14, DPAD_RIGHT = 15;

  double connected = 0;       // 1 while a standard-mapping pad is in this slot
  double axes[AXES] = {};     // 0 when the pad reports fewer
  double buttons[BUTTONS] = {};  // 1 while pressed, else 0

  bool present() const { return connected != 0; }
  bool pressed(int button) const { return buttons[button] != 0; }
};

// Every pad slot; a disconnected or non-standard slot reads all zeros.
struct GamepadReadings {
  static constexpr int PADS = 4;  // the slots browsers offer; pads beyond them are not read
  PadReading pads[PADS];
};

class Gamepads {
 public:
  virtual ~Gamepads() = default;
  // Reads every pad slot now. The result is owned by the service and stays
  // valid, unchanged, until the next poll(); polling allocates nothing.
  virtual const GamepadReadings& poll() = 0;
};

}  // namespace orvalith
