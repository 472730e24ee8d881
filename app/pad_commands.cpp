// What the gamepads do, by what is on show. While a run is played (no screen
// or dialog over it) the pads steer the hero, whose movement the frame's step
// reads, and Start pauses; over a pause Start resumes; while a screen or
// dialog shows, the directions and the south and east buttons drive its
// focus as the keys do. A run pauses when the pad played with goes away.
#include "app/app_controller.h"

namespace orvalith {

void AppController::readPads(double nowMs) {
  const PadCommands& commands = pads_.update(platform_.gamepads.poll(), nowMs);
  for (const Nav nav : commands) screens_->navigate(nav);
  if (commands.start) padStart();
  // The player may not notice at once that their pad is gone.
  if (commands.lost) pauseRequest();
  if (!screens_->showing()) pads_.keepDirectionForRun();
}

void AppController::padStart() {
  if (!run_ || run_->over) return;
  if (!run_->paused) {
    pauseRequest();
  } else if (screens_->dialogs().currentOptions().count == 0) {
    // Paused by the player, on the pause dialog or its settings (a level-up
    // pauses with offers on show, and only a choice ends that pause).
    screens_->handle("resume", "");
  }
}

}  // namespace orvalith
