// What the daily board's buttons ask of the app controller.
//
// Who calls: the Screens controller, from inside handle(), for the actions
// "board" and "board-refresh" (today's board, read again), "board-watch"
// (arg: the entry's fingerprint), "board-send" (the run on the results),
// "board-send-kept" (today's kept best run, from the board), "board-name"
// and "board-name-ok" (Enter in the name dialog's field, or its Send),
// "board-name-cancel" and "board-rename" (the settings' name button). Who
// implements: the app controller.
#pragma once

#include <string_view>

namespace orvalith {

class BoardActions {
 public:
  virtual ~BoardActions() = default;
  // Show today's board, read afresh.
  virtual void openBoard() = 0;
  // Download the entry's replay from today's board and watch it.
  virtual void watchBoardRun(std::string_view fingerprint) = 0;
  // Send a daily run to the board: the one on the results (kept false) or
  // today's kept best run (kept true). The name is asked for first when
  // none that the board takes is kept.
  virtual void sendRun(bool kept) = 0;
  // Change the name on the board, from the settings.
  virtual void renamePlayer() = 0;
  // The name dialog: its name was entered; or it was left.
  virtual void nameEntered() = 0;
  virtual void nameCancelled() = 0;
};

}  // namespace orvalith
