// The browser's gamepads: one import call per poll writes every slot of
// navigator.getGamepads() into the readings held here, in WebAssembly memory.
#pragma once

#include "platform/gamepads.h"

namespace orvalith::web {

class WebGamepads final : public Gamepads {
 public:
  const GamepadReadings& poll() override;

 private:
  GamepadReadings readings_;
};

}  // namespace orvalith::web
