// What the gamepads do, by what is on show. While a run is played the pads
// steer the hero (their movement is read by the frame's step) and Start
// pauses; over a pause Start resumes; everywhere else they drive the
// screens.
#include "app/app_controller.h"

namespace orvalith {

void AppController::readPads(double nowMs) {
  for (const PadCommand command : pads_.update(platform_.gamepads.poll(), nowMs)) padCommand(command);
}

void AppController::padCommand(PadCommand command) {
  if (command == PadCommand::Activate || command == PadCommand::Back || command == PadCommand::Start) {
    // A button press may be the only gesture a pad player makes; where the
    // platform lets it start audio output, it does.
    synth_->unlock();
  }
  const bool playing = run_ && !run_->paused && screens_->inRun();
  if (command == PadCommand::Start) {
    if (playing) {
      pauseRequest();
    } else if (run_ && run_->paused && !run_->over && screens_->dialogs().currentOptions().count == 0) {
      // Paused by the player (a level-up pauses with offers on show, and
      // only a choice ends that pause).
      screens_->handle("resume", "");
    }
  }
}

}  // namespace orvalith
