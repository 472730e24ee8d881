// Where the game's front end is put together for the platform entry: the app
// controller, with the sound and the clock it owns.
#include <memory>

#include "app/app_controller.h"
#include "audio/synthesizer.h"
#include "platform/system_utc_clock.h"

namespace orvalith {

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) {
  auto synth = std::make_unique<Synthesizer>(platform.audio, platform.timers);
  return std::make_unique<AppController>(platform, std::move(synth), std::make_unique<SystemUtcClock>());
}

}  // namespace orvalith
