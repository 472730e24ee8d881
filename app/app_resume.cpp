// The app controller's unfinished run: the run being played is kept in
// storage as its recording so far with a snapshot of its state, and after a
// reload or a crash the main menu offers to resume it. Resuming reads the
// snapshot into a new run, checks that it has the state the recording was
// kept in, and goes on live from there, paused, recording on as one run.
// When the snapshot is missing or does not reach that state, the recording
// is played headless onto a new run instead (nothing reaches the interface
// or the speakers meanwhile), starting as soon as the menu offers the run,
// a slice per frame, so the click mostly finds it done.
#include <limits>
#include <string>

#include "app/app_controller.h"
#include "progress/unfinished_run.h"
#include "sim/digest.h"
#include "sim/run_snapshot.h"

namespace orvalith {

namespace {

// Long enough for the page to paint "Restoring…" before the work starts.
constexpr double RESTORE_DELAY_MS = 50;
// The menu's share of each frame for the rebuild: at most
// PRE_RESTORE_FRAMES frames of the recording, played PRE_RESTORE_CHUNK at a
// time until PRE_RESTORE_SLICE_MS have gone by. A step takes a few µs early
// in a run and ten times that in the full horde of 10:00, so the time, not
// the count, keeps the menu at its frame rate; the count bounds the work on
// a clock that does not move (the tests').
constexpr double PRE_RESTORE_SLICE_MS = 6;
constexpr std::uint64_t PRE_RESTORE_CHUNK = 16;
constexpr std::uint64_t PRE_RESTORE_FRAMES = 2048;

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
  kept.boss = events_.bossShown;
  const std::span<const std::uint8_t> bytes = recorder_.snapshot(digest(*run_));
  kept.replay.assign(bytes.begin(), bytes.end());
  kept.snapshot = writeRunSnapshot(*run_);
  // Refused (storage full): a reload loses the run, as it always did, and
  // nothing else changes.
  storeUnfinishedRun(platform_.storage, kept);
}

void AppController::forgetUnfinishedRun() {
  restorer_.reset();
  orvalith::forgetUnfinishedRun(platform_.storage);
}

void AppController::updateUnfinishedShelf() {
  std::optional<UnfinishedRunShown> shown;
  const std::optional<UnfinishedRun> kept = loadUnfinishedRun(platform_.storage);
  if (kept) shown = UnfinishedRunShown{heroById(kept->hero).name, kept->t, kept->level};
  screens_->menus().setUnfinishedRun(std::move(shown));
  // The menu offers it: rebuilding starts now, ahead of the click, and
  // starts again from scratch when the stored recording changed.
  if (!kept) {
    restorer_.reset();
  } else if (!runBeingPlayed() && !watchingReplay() && !(restorer_ && restorer_->rebuilds(kept->replay))) {
    beginRestore(*kept);
  }
}

void AppController::beginRestore(const UnfinishedRun& kept) {
  restorer_.reset();
  // Named again by the recording's boss events when it is played instead.
  events_.bossShown = kept.boss;
  // Held back from its first moment: building a run already plays sound.
  holdRunBack(true);
  restorer_.emplace(kept.replay, kept.snapshot, events_, runSound_);
  if (!restorer_->fromSnapshot()) events_.bossShown.clear();
  holdRunBack(false);
}

void AppController::stepRestore(std::uint64_t frames) {
  holdRunBack(true);
  restorer_->step(frames);
  holdRunBack(false);
}

void AppController::holdRunBack(bool held) {
  events_.restoring = held;
  runSound_.silent = held;
}

void AppController::preRestoreFrame() {
  if (!restorer_ || restorer_->done()) return;
  const double until = platform_.timers.liveMs() + PRE_RESTORE_SLICE_MS;
  for (std::uint64_t played = 0; played < PRE_RESTORE_FRAMES && !restorer_->done(); played += PRE_RESTORE_CHUNK) {
    stepRestore(PRE_RESTORE_CHUNK);
    if (platform_.timers.liveMs() >= until) break;
  }
}

void AppController::resumeRun() {
  if (runBeingPlayed() || watchingReplay()) return;
  if (restorer_ && restorer_->done()) {
    // Rebuilt ahead of the click: nothing left to wait for.
    resumeStoredRun();
    return;
  }
  screens_->menus().showRestoring();
  platform_.timers.after(RESTORE_DELAY_MS, [this] {
    if (!runBeingPlayed()) resumeStoredRun();
  });
}

void AppController::resumeStoredRun() {
  const std::optional<UnfinishedRun> kept = loadUnfinishedRun(platform_.storage);
  if (kept && restoreRun(*kept)) return;
  forgetUnfinishedRun();
  updateUnfinishedShelf();
  screens_->showMenu();
  if (kept) screens_->hud().toast("Your unfinished run could not be brought back, so it was discarded.");
}

bool AppController::restoreRun(const UnfinishedRun& kept) {
  // Only the bytes stored now are resumed.
  if (!restorer_ || !restorer_->rebuilds(kept.replay)) beginRestore(kept);
  stepRestore(std::numeric_limits<std::uint64_t>::max());
  if (!restorer_->reached()) {
    restorer_.reset();
    return false;
  }

  results_.reset();
  run_ = restorer_->takeRun();
  givenUp_ = false;
  recorder_ = restorer_->takeRecording();
  daily_ = restorer_->start().daily;
  boardRunResumed(restorer_->start().dailyKey);
  run_->cfg.settings = &save_.settings;  // live again: the record's own
  restorer_.reset();
  recordSettings();
  screens_->showHud(*run_);
  screens_->hud().setBoss(events_.bossShown.c_str());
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
