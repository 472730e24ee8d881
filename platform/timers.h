// The page's clock and timers. Callbacks run on the page's one thread,
// between frames and input events, never during another callback.
//
// Who calls: the frame loop (nowMs at start-up), the HUD's toasts (fade and
// removal), the app controller (end-of-run delay, hint toasts; liveMs for
// the menu's share of a rebuild), the music sequencer (a repeating
// scheduler).
#pragma once

#include <functional>

namespace orvalith {

class Timers {
 public:
  virtual ~Timers() = default;
  // Milliseconds of the high-resolution clock since the page started.
  // Within one frame's step the platform may give every read the value of
  // the frame's first read (the step lasts a few milliseconds).
  virtual double nowMs() = 0;
  // The clock as it is at this moment, never a reading held for the frame:
  // for work that takes a share of a frame's time (rebuilding a kept run
  // while the menu shows). Test doubles give nowMs().
  virtual double liveMs() { return nowMs(); }
  // Runs fn once, ms milliseconds from now.
  virtual void after(double ms, std::function<void()> fn) = 0;
  // Runs fn every ms milliseconds until cancelled; returns its id (never 0).
  virtual int every(double ms, std::function<void()> fn) = 0;
  virtual void cancel(int id) = 0;
};

}  // namespace orvalith
