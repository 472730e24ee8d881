// Plays a replay: builds a fresh run from the replay's start and drives it
// frame by frame exactly as the game did. For each recorded frame it applies
// the events recorded before it (a level-up choice from the latest offers, a
// pause, a resume, giving up, a settings change), steps the run if the frame
// was stepped, and advances the view with the recorded view size, returning
// that frame's shake offset. A viewer then draws the run with the draw-only
// entry of the world renderer, so the view is never advanced twice.
//
// It plays only what the frame loop and the app controller can produce, and
// stops with a fault (fault()) at the first thing they cannot: a frame that
// steps the run while it is paused (a level-up pending, the pause dialog
// open) or leaves it unstepped while it is not, a pause of a run already
// paused or over, a resume with no pause dialog open, giving up a run that
// is over, or more frames after the run's end than the game shows before
// banking it (RUN_WIN_BANK_DELAY_MS, RUN_LOSS_BANK_DELAY_MS).
//
// Who calls: the simulator (--replay, headless) and the in-game viewer, which
// attaches its own RunEvents (HUD, toasts) and sound, and may play several
// frames per displayed frame to watch faster; the app controller, to rebuild
// a run kept unfinished onto a run of its own and record it again.
#pragma once

#include <cstdint>

#include <optional>

#include "replay/replay_format.h"
#include "replay/replay_recorder.h"
#include "replay/replay_stream.h"
#include "replay/run_identity.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith {

class ReplayPlayer {
 public:
  // replay has passed decodeReplay; replay, events and sound must outlive the
  // player. The defaults ignore everything, for headless play.
  explicit ReplayPlayer(const Replay& replay, RunEvents& events = ignoredEvents(),
                        SoundSink& sound = silentSound());
  // Plays onto the caller's run, fresh from runConfigOf(replay.start,
  // settings), whose settings are changed by the recorded settings events.
  // replay, run and settings must outlive the player.
  ReplayPlayer(const Replay& replay, Run& run, Settings& settings);
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays the next frame (with the events before it, and after the last
  // frame the events that followed it) and returns its shake offset. Does
  // nothing once done().
  ShakeOffset playFrame();
  // Plays every remaining frame.
  void playToEnd();
  // Hands every frame and event played from now on to recorder as well, so
  // that the run can go on recording as one run.
  void echoTo(ReplayRecorder& recorder) { echo_ = &recorder; }
  // Feeds identity with what is played until the run ends (run_identity.h).
  void identifyWith(RunIdentity& identity) { identity_ = &identity; }
  // Every frame has been played (the run is where it was when its rewards
  // were banked, and its digest should equal the replay's), or the replay
  // stopped at a fault.
  bool done() const { return done_; }
  // Why the replay stopped before its end: one line naming what the game
  // cannot record; null while it plays as the game can.
  const char* fault() const { return fault_; }

  Run& run() { return run_; }
  const Run& run() const { return run_; }
  const Replay& replay() const { return replay_; }
  std::uint64_t framesPlayed() const { return framesPlayed_; }
  // The view size the last played frame advanced the view with.
  const ReplayFrame& lastFrame() const { return last_; }

 private:
  // Applies an event, or returns why the game cannot record it.
  const char* apply(const ReplayEvent& e);
  // Why the game cannot record this event or frame in the run's state, or
  // null. frameFault counts the frames after the run's end.
  const char* eventFault(const ReplayEvent& e) const;
  const char* frameFault(const ReplayFrame& f);
  // Stops the replay at a fault.
  void stop(const char* why);
  // Applies the events after the last frame and marks the replay done.
  void finishEvents();
  // Hands the run's end to the identity once the run is over.
  void noteEnd();

  const Replay& replay_;
  Settings ownSettings_;
  std::optional<Run> ownRun_;  // when the player builds the run itself
  Settings& settings_;         // the run reads these live
  Run& run_;
  ReplayRecorder* echo_ = nullptr;
  RunIdentity* identity_ = nullptr;
  ReplayStreamReader reader_;
  ReplayFrame last_;
  std::uint64_t framesPlayed_ = 0;
  bool done_ = false;
  const char* fault_ = nullptr;
  bool pauseOpen_ = false;       // a Pause not yet ended by a Resume
  std::uint64_t endFrames_ = 0;  // frames played after the run's end
  double endSeconds_ = 0;        // their steps added up
};

}  // namespace orvalith
