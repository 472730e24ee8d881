// What the frame loop needs from the rest of the front end, kept behind one
// small interface so the loop depends neither on the app controller nor on
// the interface layer (which itself builds on the renderer's atlas).
//
// The app controller implements it: it owns the current run, the controls
// and the screens, and answers by forwarding to them.
#pragma once

#include "render/run_input.h"
#include "replay/replay_format.h"

namespace orvalith {

class Run;
struct WatchedFrame;

class FrameClient {
 public:
  virtual ~FrameClient() = default;

  // The run on show (running, paused or over), or nullptr on the menus.
  // Asked once at the start of every frame; the run must stay alive until the
  // frame ends (runs are replaced from input handlers and timers, between
  // frames, never from inside a step).
  virtual Run* currentRun() = 0;

  // The player's wanted movement (Controls::move()). Asked only in frames
  // that step the run, just before the step.
  virtual Movement movement() = 0;

  // The stick to draw over the world (Controls::stick()). Asked once in
  // every frame that shows an unpaused run, after the step.
  virtual Stick stick() = 0;

  // Refresh the heads-up display from the run (Screens::updateHud). Called
  // once per frame that shows a run, paused or not, after the stick overlay.
  virtual void refreshHud(Run& run) = 0;

  // What the frame just did to the run on show: whether it stepped it, with
  // which dt and movement, and the view size it advanced the view with (the
  // display it was drawn for). Called once per frame that shows a run, paused
  // or not, after refreshHud; the replay recorder takes it.
  virtual void frameShown(const ReplayFrame& frame) { (void)frame; }

  // A replay on show instead of the run: asked first in every frame, it
  // plays this frame's share of the replay (none while its viewer is paused)
  // and says what to draw; the frame then draws that, refreshes the HUD from
  // it and neither steps nor draws the current run. nullptr while no replay
  // is on show (front ends that play none keep this default).
  virtual const WatchedFrame* watchedFrame() { return nullptr; }
};

}  // namespace orvalith
