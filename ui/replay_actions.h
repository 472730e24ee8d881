// What the replay buttons and keys ask of the app controller: watching a
// kept replay, exporting and importing one, and the viewer's controls.
//
// Who calls: the Screens controller, from inside handle(), for the actions
// "watch" (arg "last" or "daily"), "export-replay", "import-replay",
// "replay-speed" (arg "1", "2" or "4"), "replay-pause", "replay-again" and
// "replay-leave". Who implements: the app controller.
#pragma once

#include <string_view>

namespace orvalith {

class ReplayActions {
 public:
  virtual ~ReplayActions() = default;
  // Watch the last run's replay ("last") or the kept best daily run
  // ("daily"); anything else, or a replay that is not kept, does nothing.
  virtual void watchReplay(std::string_view which) = 0;
  // Offer the replay on show (or, on the results, the run's) as a file.
  virtual void exportReplay() = 0;
  // Open the file picker; an accepted file is watched.
  virtual void importReplay() = 0;
  // The viewer plays this many recorded frames per displayed frame: 1, 2
  // or 4; any other number is ignored.
  virtual void replaySpeed(int framesPerFrame) = 0;
  virtual void toggleReplayPause() = 0;
  // Watch the replay on show again from its start.
  virtual void replayAgain() = 0;
  // Leave the viewer (or the refusal of a file) for the screen it was
  // opened from.
  virtual void leaveReplay() = 0;
};

}  // namespace orvalith
