#include "platform/web/web_gamepads.h"

#include <type_traits>

#include "platform/web/js_imports.h"

namespace orvalith::web {

// JavaScript writes the slots as one array of doubles: each slot's members in
// declaration order, with no padding between them or between slots.
static_assert(std::is_standard_layout_v<PadReading>);
static_assert(sizeof(PadReading) == (1 + PadReading::AXES + PadReading::BUTTONS) * sizeof(double));
static_assert(sizeof(GamepadReadings) == GamepadReadings::PADS * sizeof(PadReading));

const GamepadReadings& WebGamepads::poll() {
  orvjs_gamepads_read(&readings_.pads[0].connected, GamepadReadings::PADS, PadReading::AXES, PadReading::BUTTONS);
  return readings_;
}

}  // namespace orvalith::web
