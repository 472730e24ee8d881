// Plays a replay: builds a fresh run from the replay's start and drives it
// frame by frame exactly as the game did. For each recorded frame it applies
// the events recorded before it (a level-up choice from the latest offers, a
// pause, a resume, giving up, a settings change), steps the run if the frame
// was stepped, and advances the view with the recorded view size, returning
// that frame's shake offset. A viewer then draws the run with the draw-only
// entry of the world renderer, so the view is never advanced twice.
//
// Who calls: the simulator (--replay, headless) and the in-game viewer, which
// attaches its own RunEvents (HUD, toasts) and sound, and may play several
// frames per displayed frame to watch faster.
#pragma once

#include <cstdint>

#include "replay/replay_format.h"
#include "replay/replay_stream.h"
#include "sim/run.h"
#include "sim/view.h"

namespace orvalith {

class ReplayPlayer {
 public:
  // replay has passed decodeReplay; replay, events and sound must outlive the
  // player. The defaults ignore everything, for headless play.
  explicit ReplayPlayer(const Replay& replay, RunEvents& events = ignoredEvents(),
                        SoundSink& sound = silentSound());
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays the next frame (with the events before it, and after the last
  // frame the events that followed it) and returns its shake offset. Does
  // nothing once done().
  ShakeOffset playFrame();
  // Plays every remaining frame.
  void playToEnd();
  // Every frame has been played: the run is where it was when its rewards
  // were banked, and its digest should equal the replay's.
  bool done() const { return done_; }

  Run& run() { return run_; }
  const Run& run() const { return run_; }
  const Replay& replay() const { return replay_; }
  std::uint64_t framesPlayed() const { return framesPlayed_; }
  // The view size the last played frame advanced the view with.
  const ReplayFrame& lastFrame() const { return last_; }

 private:
  // Keeps the latest offers for Choose events and forwards everything.
  class Forward final : public RunEvents {
   public:
    explicit Forward(RunEvents& to) : to_(to) {}
    void levelUp(const OfferList& offers) override;
    void toast(std::string_view text, const char* icon) override { to_.toast(text, icon); }
    void boss(const char* name) override { to_.boss(name); }
    void end(bool win) override { to_.end(win); }
    void revive() override { to_.revive(); }
    OfferList latest;

   private:
    RunEvents& to_;
  };

  void apply(const ReplayEvent& e);
  // Applies the events after the last frame and marks the replay done.
  void finishEvents();

  const Replay& replay_;
  Settings settings_;  // the run reads these live
  Forward forward_;
  Run run_;
  ReplayStreamReader reader_;
  ReplayFrame last_;
  std::uint64_t framesPlayed_ = 0;
  bool done_ = false;
};

}  // namespace orvalith
