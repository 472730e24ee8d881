// Native test double of the gamepads: the readings are whatever the test has
// set, handed out on every poll, and the polls are counted.
#pragma once

#include "platform/gamepads.h"

namespace orvalith::testing {

class ScriptedGamepads final : public Gamepads {
 public:
  const GamepadReadings& poll() override {
    ++polls;
    return readings;
  }

  PadReading& pad(int slot) { return readings.pads[slot]; }
  // A standard pad in the slot, at rest.
  void connect(int slot) {
    pad(slot) = PadReading{};
    pad(slot).connected = 1;
  }
  // The slot reads all zeros, as the platform reports a pad that left.
  void disconnect(int slot) { pad(slot) = PadReading{}; }
  void stick(int slot, double x, double y) {
    pad(slot).axes[0] = x;
    pad(slot).axes[1] = y;
  }
  void button(int slot, int button, bool down) { pad(slot).buttons[button] = down ? 1 : 0; }

  GamepadReadings readings;
  int polls = 0;
};

}  // namespace orvalith::testing
