// The app controller's unfinished run: the run being played is kept in
// storage as its recording so far, and after a reload or a crash the main
// menu offers to resume it. Resuming plays the recording headless onto a
// new run (nothing reaches the interface or the speakers meanwhile), checks
// that it reached the state it was kept in, and goes on live from there,
// paused, recording on as one run.
#include <string>

#include "app/app_controller.h"
#include "progress/unfinished_run.h"
#include "sim/digest.h"
#include "replay/replay_player.h"

namespace orvalith {

namespace {

// Long enough for the page to paint "Restoring…" before the work starts.
constexpr double RESTORE_DELAY_MS = 50;

}  // namespace

void AppController::keepUnfinishedRun() {
  if (!runBeingPlayed() || run_->over || !recorder_.recording()) return;
  keptAt_ = run_->t;
  UnfinishedRun kept;
  kept.owner = pageId_;
  kept.hero = run_->cfg.hero->id;
  kept.t = run_->t;
  kept.level = run_->level;
  kept.kills = run_->kills;
  const std::span<const std::uint8_t> bytes = recorder_.snapshot(digest(*run_));
  kept.replay.assign(bytes.begin(), bytes.end());
  // Refused (storage full): a reload loses the run, as it always did, and
  // nothing else changes.
  storeUnfinishedRun(platform_.storage, kept);
}

void AppController::forgetUnfinishedRun() { orvalith::forgetUnfinishedRun(platform_.storage); }

void AppController::updateUnfinishedShelf() {
  std::optional<UnfinishedRunShown> shown;
  if (const std::optional<UnfinishedRun> kept = loadUnfinishedRun(platform_.storage)) {
    shown = UnfinishedRunShown{heroById(kept->hero).name, kept->t, kept->level};
  }
  screens_->menus().setUnfinishedRun(std::move(shown));
}

void AppController::resumeRun() {
  if (runBeingPlayed() || watchingReplay()) return;
  screens_->menus().showRestoring();
  platform_.timers.after(RESTORE_DELAY_MS, [this] {
    if (runBeingPlayed()) return;
    const std::optional<UnfinishedRun> kept = loadUnfinishedRun(platform_.storage);
    if (kept && restoreRun(kept->replay)) return;
    forgetUnfinishedRun();
    updateUnfinishedShelf();
    screens_->showMenu();
    if (kept) screens_->hud().toast("Your unfinished run could not be brought back, so it was discarded.");
  });
}

bool AppController::restoreRun(const std::vector<std::uint8_t>& bytes) {
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) return false;
  restoreSettings_ = settingsOf(replay.start);
  const RunConfig cfg = runConfigOf(replay.start, restoreSettings_);

  results_.reset();
  events_.restoring = true;
  events_.restoredBoss = nullptr;
  runSound_.silent = true;
  run_ = std::make_unique<Run>(cfg, events_, runSound_);
  // Recorded again as it is played, so the run goes on as one recording.
  recorder_.begin(cfg, replay.start.dailyKey);
  {
    ReplayPlayer player(replay, *run_, restoreSettings_);
    player.echoTo(recorder_);
    player.playToEnd();
  }
  events_.restoring = false;
  runSound_.silent = false;
  if (digest(*run_) != replay.digest) {
    recorder_.drop();
    run_.reset();
    return false;
  }

  daily_ = replay.start.daily;
  run_->cfg.settings = &save_.settings;  // live again: the record's own
  recordSettings();
  screens_->showHud(*run_);
  if (events_.restoredBoss) screens_->hud().setBoss(events_.restoredBoss);
  if (run_->pendingLevels > 0 && run_->offers.count > 0) {
    screens_->dialogs().showLevelUp(run_->offers, *run_);
  } else {
    // Paused, with the pause dialog, so the player can get ready.
    if (!run_->paused) {
      recorder_.event(ReplayEvent{ReplayEventKind::Pause});
      run_->paused = true;
    }
    screens_->dialogs().showPause();
  }
  synth_->startMusic();
  // This page plays it now: another page that still did learns so.
  keepUnfinishedRun();
  return true;
}

void AppController::unfinishedRunTaken() {
  recorder_.drop();
  run_.reset();
  synth_->stopMusic();
  updateUnfinishedShelf();
  screens_->showMenu();
  screens_->hud().toast("This run was resumed in another window and goes on there.");
}

}  // namespace orvalith
