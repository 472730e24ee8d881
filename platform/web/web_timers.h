// Timers on the page's clock. The callbacks stay here, in C++; JavaScript
// only runs setTimeout/setInterval and calls the export orv_timer(id) when
// one is due, which the entry hands to fire().
#pragma once

#include <map>

#include "platform/timers.h"
#include "platform/web/held_reading.h"

namespace orvalith::web {

class WebTimers final : public Timers {
 public:
  // The page's clock; while the clock is held, the first read of the hold
  // is kept and returned again, so a frame costs one read at most.
  double nowMs() override;
  double liveMs() override;
  void after(double ms, std::function<void()> fn) override;
  int every(double ms, std::function<void()> fn) override;
  void cancel(int id) override;

  // Runs the callback of timer id; a one-shot timer is forgotten first, so
  // its callback may start or cancel timers freely. Unknown ids (a timer
  // cancelled while its event was already queued) do nothing.
  void fire(int id);

  std::size_t pending() const { return timers_.size(); }

  // Called by the web entry around one frame: every play of a frame happens
  // within its step, so one clock read serves all its throttles. Outside a
  // hold (input handlers, timer callbacks) every read is fresh.
  void holdClock() { clock_.hold(); }
  void releaseClock() { clock_.release(); }

 private:
  struct Timer {
    std::function<void()> fn;
    bool repeat = false;
  };
  int start(double ms, std::function<void()> fn, bool repeat);

  std::map<int, Timer> timers_;
  int nextId_ = 1;
  HeldReading clock_;
};

}  // namespace orvalith::web
