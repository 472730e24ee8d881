// Native test double of the page's clock and timers: time moves only when a
// test advances it, and every timer due on the way runs at its own time, in
// order (one-shot and repeating alike), so a repeating scheduler ticks
// exactly as often as it would on the page.
#pragma once

#include <functional>
#include <vector>

#include "platform/timers.h"

namespace orvalith::testing {

class SteppedTimers final : public Timers {
 public:
  double nowMs() override { return now; }
  void after(double ms, std::function<void()> fn) override;
  int every(double ms, std::function<void()> fn) override;
  void cancel(int id) override;

  // Moves the clock on by ms, running every timer that falls due on the way
  // (earliest first; in order of creation on a tie), including timers those
  // callbacks start.
  void advance(double ms);
  // Timers still waiting, repeating ones included.
  int pending() const { return static_cast<int>(timers_.size()); }
  // Calls made to every() since the start.
  int repeatingStarted = 0;

  double now = 0;

 private:
  struct Timer {
    int id;
    double at;
    double period;  // 0 for a one-shot timer
    std::function<void()> fn;
  };
  int add(double ms, double period, std::function<void()> fn);

  std::vector<Timer> timers_;
  int nextId_ = 1;
};

}  // namespace orvalith::testing
