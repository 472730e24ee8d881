/*
 * Keeps each timer's callback in a map under an id that is handed to JavaScript, which calls back
 * through fire; nowMs reads the clock through a HeldReading, while liveMs reads it every time.
 */
#include "platform/web/web_timers.h"

#include <utility>

#include "platform/web/js_imports.h"

namespace orvalith::web {

double WebTimers::nowMs() {
  return clock_.get([] { return orvjs_now(); });
}

double WebTimers::liveMs() { return orvjs_now(); }

void WebTimers::after(double ms, std::function<void()> fn) { start(ms, std::move(fn), false); }

int WebTimers::every(double ms, std::function<void()> fn) { return start(ms, std::move(fn), true); }

int WebTimers::start(double ms, std::function<void()> fn, bool repeat) {
  const int id = nextId_++;
  timers_.emplace(id, Timer{std::move(fn), repeat});
  orvjs_timer_start(id, ms, repeat ? 1 : 0);
  return id;
}

void WebTimers::cancel(int id) {
  if (timers_.erase(id) > 0) orvjs_timer_cancel(id);
}

void WebTimers::fire(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (it->second.repeat) {
    // Copied, because the callback may cancel its own timer.
    auto fn = it->second.fn;
    fn();
    return;
  }
  // A one-shot's callback is moved out and its entry erased before it runs, so a cancel(id) from
  // inside finds nothing and sends no cancel to JavaScript.
  auto fn = std::move(it->second.fn);
  timers_.erase(it);
  fn();
}

}  // namespace orvalith::web
