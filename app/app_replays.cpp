// The app controller's replays: keeping the banked run's replay, watching a
// kept or opened one in the viewer and leaving it for the screen it was
// opened from, exporting and importing files. Nothing here touches the save
// record.
#include <string>

#include "app/app_controller.h"
#include "sim/digest.h"
#include "ui/replay_markup.h"

namespace orvalith {

void AppController::keepReplay(RunResults& results) {
  results.fingerprint = runFingerprint(digest(*run_));
  results.replayKept = !lastReplay_.empty();
  if (results.replayKept) {
    // Each may be refused by storage (full); the save was stored before and
    // the replay stays watchable from memory until the page closes.
    replayStore_.storeLast(lastReplay_);
    if (results.daily && results.dailyBest) {
      results.dailyReplayKept = replayStore_.storeDaily(dailyKey(*clock_), lastReplay_);
    }
  }
  results_ = results;
  updateReplayShelf();
}

void AppController::updateReplayShelf() {
  ReplayShelf shelf;
  shelf.last = !lastReplay_.empty() || replayStore_.hasLast();
  const std::vector<std::string> days = replayStore_.dailyDays();
  if (!days.empty()) shelf.dailyDay = days.back();
  screens_->menus().setReplayShelf(std::move(shelf));
}

void AppController::watchReplay(std::string_view which) {
  if (runBeingPlayed()) return;
  if (which == "last") {
    if (!lastReplay_.empty()) {
      watchBytes(lastReplay_);
    } else if (const std::optional<ReplayBytes> bytes = replayStore_.last()) {
      watchBytes(*bytes);
    }
  } else if (which == "daily") {
    const std::vector<std::string> days = replayStore_.dailyDays();
    if (days.empty()) return;
    if (const std::optional<ReplayBytes> bytes = replayStore_.daily(days.back())) watchBytes(*bytes);
  }
}

void AppController::watchBytes(std::span<const std::uint8_t> bytes) {
  std::string refusal;
  if (viewer_->watch(bytes, refusal)) {
    // The frames are the viewer's now; the menu rebuilds the kept run again.
    restorer_.reset();
    return;
  }
  refuse(refusal);
}

void AppController::refuse(std::string_view refusal) {
  if (watchingReplay()) {
    // The replay on show plays on.
    screens_->hud().toast(refusal);
  } else {
    viewer_->showRefusal(refusal);
  }
}

void AppController::leaveReplay() {
  viewer_->stop();
  updateUnfinishedShelf();
  // Back where the viewer (or the refusal) was opened: the Runs screen,
  // today's board, the results of the run just banked, or the main menu.
  if (watchingFromRuns_) {
    watchingFromRuns_ = false;
    openRuns();
  } else if (boardOpen_) {
    screens_->menus().showBoard(screens_->menus().boardView());
  } else if (results_) {
    showResults();
  } else {
    screens_->showMenu();
  }
}

void AppController::exportReplay() {
  const std::span<const std::uint8_t> bytes =
      watchingReplay() ? std::span<const std::uint8_t>(viewer_->replay().bytes) : lastReplay();
  if (bytes.empty()) return;
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) return;
  platform_.files.offerDownload(replayFileName(replay.start, dailyKey(*clock_)), bytes);
}

void AppController::importReplay() {
  if (runBeingPlayed()) return;
  pickingProgress_ = false;
  platform_.files.pickFile(".orvr,application/octet-stream");
}

void AppController::fileOpened(std::span<const std::uint8_t> bytes) {
  if (isProgressFile(bytes)) {
    progressFileOpened(bytes);
    return;
  }
  if (runBeingPlayed()) {
    screens_->hud().toast("Finish this run first, then open the replay again.");
    return;
  }
  watchBytes(bytes);
}

void AppController::fileUnreadable() {
  if (runBeingPlayed()) return;
  if (pickingProgress_) {
    screens_->menus().showImportRefusal("That file could not be read.");
    return;
  }
  refuse("That file could not be read. A replay is a small .orvr file made with \"Export replay\".");
}

bool AppController::replayKeyDown(std::string_view key) {
  if (key == "Escape") {
    leaveReplay();
    return true;
  }
  return viewer_->keyDown(key);
}

}  // namespace orvalith
