// What the "Runs" screen asks of the app controller.
//
// Who calls: the Screens controller, from inside handle(), for the actions
// "runs" (the screen, read afresh) and "run-watch" (arg: the row's run
// fingerprint). Who implements: the app controller.
#pragma once

#include <string_view>

namespace orvalith {

class HistoryActions {
 public:
  virtual ~HistoryActions() = default;
  // Show the Runs screen with the kept history.
  virtual void openRuns() = 0;
  // Watch the kept replay whose run has this fingerprint; one no longer
  // kept is refused with the reason.
  virtual void watchPastRun(std::string_view fingerprint) = 0;
};

}  // namespace orvalith
