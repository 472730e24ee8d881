/*
 * Runs timers in simulated time: advance keeps calling the earliest timer due by the target at its
 * own time, then leaves now at the target.
 */
#include "platform/test/stepped_timers.h"

#include <algorithm>
#include <utility>

namespace orvalith::testing {

int SteppedTimers::add(double ms, double period, std::function<void()> fn) {
  const int id = nextId_++;
  timers_.push_back({id, now + ms, period, std::move(fn)});
  return id;
}

void SteppedTimers::after(double ms, std::function<void()> fn) { add(ms, 0, std::move(fn)); }

int SteppedTimers::every(double ms, std::function<void()> fn) {
  ++repeatingStarted;
  return add(ms, ms, std::move(fn));
}

void SteppedTimers::cancel(int id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void SteppedTimers::advance(double ms) {
  const double until = now + ms;
  for (;;) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // Strict < keeps the earliest in the list on a tie, and the list stays in creation order.
      if (it->at <= until && (due == timers_.end() || it->at < due->at)) due = it;
    }
    if (due == timers_.end()) break;
    now = due->at;
    // A copy: the callback may start or cancel timers, which moves the list.
    std::function<void()> fn = due->fn;
    if (due->period > 0) {
      // Rescheduled before the call, so cancel inside the callback removes it; every(10) from 0,
      // then advance(25), runs at 10 and 20.
      due->at += due->period;
    } else {
      timers_.erase(due);
    }
    fn();
  }
  now = until;
}

}  // namespace orvalith::testing
