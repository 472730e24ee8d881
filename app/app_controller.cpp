#include "app/app_controller.h"

#include <cmath>
#include <string>
#include <utility>

#include "progress/unfinished_run.h"
#include "sim/digest.h"
#include "sim/run_report.h"
#include "ui/settings_markup.h"

namespace orvalith {

namespace {

constexpr double HINT_DELAY_MS = 400;
constexpr double DAILY_TOAST_DELAY_MS = 2200;
constexpr double HINTED_RUNS = 3;  // the movement hint shows while fewer runs are recorded
// Seconds of play between two keepings of the run being played: what a
// crash can lose at most.
constexpr double KEEP_RUN_EVERY_S = 5;
// The atlas's data URLs are encoded one per timer, starting well after the
// first frame (the start-up's cost ends there) and spaced so that each is a
// short task between frames: about 2 s for all of them, well before a first
// level-up.
constexpr double FIRST_URL_AFTER_MS = 500;
constexpr double URL_EVERY_MS = 80;

}  // namespace

AppController::AppController(Platform& platform, std::unique_ptr<Synth> synth, std::unique_ptr<const UtcClock> clock)
    : platform_(platform),
      synth_(std::move(synth)),
      clock_(std::move(clock)),
      frameLoop_(platform.graphics, atlas_, *this) {}

void AppController::resize(double innerW, double innerH, double devicePixelRatio) {
  frameLoop_.resize(innerW, innerH, devicePixelRatio);
}

void AppController::start() {
  // The display was sized by the first resize(); now every picture exists
  // before anything is drawn or shown.
  buildSpriteAtlas(platform_.graphics, atlas_);
  const PatternId ground = platform_.graphics.createPattern(atlas_.backgroundTile);
  const bool unreadable = keeper_.load();
  applySettings();
  controls_.bind(save_.keys);
  controls_.onPause = [this] { pauseRequest(); };
  screens_.emplace(save_, *this, platform_.document, *synth_, platform_.environment, platform_.timers, atlas_,
                   *clock_);
  screens_->onPauseButton = [this] { pauseRequest(); };
  viewer_.emplace(screens_->overlay(), screens_->hud(), *synth_, platform_.environment, atlas_);
  screens_->setReplayActions(*this);
  screens_->setBoardActions(*this);
  screens_->setHistoryActions(*this);
  updateReplayShelf();
  pageId_ = std::to_string(static_cast<std::uint64_t>(platform_.environment.random() * 4294967296.0)) + "-" +
            std::to_string(static_cast<std::uint64_t>(platform_.environment.random() * 4294967296.0));
  updateUnfinishedShelf();
  frameLoop_.start(ground, platform_.timers.nowMs());
  screens_->showMenu();
  if (unreadable) screens_->menus().showUnreadableSave();
  platform_.timers.after(FIRST_URL_AFTER_MS, [this] { encodeNextUrl(); });
}

void AppController::encodeNextUrl() {
  if (atlas_.encodeNext()) platform_.timers.after(URL_EVERY_MS, [this] { encodeNextUrl(); });
}

void AppController::frame(double nowMs) {
  readPads(nowMs);
  frameLoop_.onFrame(nowMs);
  preRestoreFrame();
}

bool AppController::keyDown(std::string_view key, std::string_view code, bool repeat) {
  if (screens_->menus().fullscreen().keyDown(key, repeat)) return true;
  if (!repeat && screens_->menus().bindKey(key, code)) return true;
  if (screens_->typing(key)) return false;
  if (watchingReplay() && replayKeyDown(key)) return true;
  // The screen or dialog on show has the keys first. A movement key held
  // since before it opened (a level-up in mid-stride) stays the run's: its
  // repeats must not run the focus through the offers.
  if (!controls_.held(key, code) && screens_->keyDown(key, controls_.shiftHeld(), repeat)) return true;
  return controls_.keyDown(key, code);
}

void AppController::keyUp(std::string_view key, std::string_view code) { controls_.keyUp(key, code); }
void AppController::blur() {
  controls_.blur();
  // Another window took the focus (a notification, a click elsewhere): the
  // player is no longer looking at the run.
  if (save_.focusPause) pauseRequest();
}
bool AppController::pointerDown(int id, double x, double y) {
  return !watchingReplay() && controls_.pointerDown(id, x, y);
}
void AppController::pointerMove(int id, double x, double y) { controls_.pointerMove(id, x, y); }
void AppController::pointerUp(int id) { controls_.pointerUp(id); }
void AppController::uiClick(std::string_view act, std::string_view arg, bool disabled) {
  screens_->uiClick(act, arg, disabled);
}
void AppController::pauseButton() { screens_->pauseButton(); }
void AppController::visibilityHidden() {
  pauseRequest();
  // The page may be going away (a reload, a closed tab): keep the run now.
  if (runBeingPlayed() && !run_->over) keepUnfinishedRun();
}
void AppController::pointerPress() {
  synth_->unlock();
  screens_->menus().fullscreen().press();
  screens_->pointerPressed();
}

void AppController::fullscreenChanged(bool on) { screens_->menus().fullscreen().changed(on); }

void AppController::store() {
  // The save comes before the run history and the replays: when storage
  // refuses it, they give their room up, the history first, and the save is
  // written again after each.
  if (keeper_.store()) return;
  runHistory_.forget();
  if (keeper_.store()) return;
  replayStore_.forgetAll();
  updateReplayShelf();
  if (keeper_.store()) return;
  // Then the kept recording of the run being played, which is kept again
  // within seconds if there is room by then.
  forgetUnfinishedRun();
  if (keeper_.store()) return;
  // Still refused (the room is taken by other data of the page's origin):
  // the record stays in memory and the next store tries again.
  screens_->hud().toast("Your progress could not be saved: this device's storage is full. It will be tried again.");
}

bool AppController::takeStoredSave() {
  if (!keeper_.refresh()) return false;
  recordSettings();
  applySettings();
  return true;
}

void AppController::storageChanged(std::string_view key) {
  if ((key.empty() || key == SAVE_KEY) && takeStoredSave()) screens_->menus().redraw();
  if (key.empty() || key == UNFINISHED_RUN_KEY) {
    const std::string owner = unfinishedRunOwner(platform_.storage);
    if (runBeingPlayed() && !run_->over && !owner.empty() && owner != pageId_) {
      unfinishedRunTaken();
    } else if (!runBeingPlayed()) {
      updateUnfinishedShelf();
      screens_->menus().redraw();
    }
  }
}

void AppController::persist() {
  recordSettings();
  store();
  applySettings();
}

void AppController::applySettings() {
  frameLoop_.setFlashes(!fewerFlashes(save_, platform_.environment));
  synth_->setVolumes(save_.musicVolume, save_.effectsVolume);
  synth_->setSound(save_.settings.sound);
  synth_->setMusic(save_.settings.music);
  if (save_.settings.music && run_ && !run_->over) {
    synth_->startMusic();
  } else if (!save_.settings.music) {
    synth_->stopMusic();
  }
}

void AppController::choose(int index) {
  if (!run_) return;
  const OfferList& options = screens_->dialogs().currentOptions();
  if (index < 0 || index >= options.count) return;
  // A copy: the run may raise its next list while applying this one, which
  // replaces the screens' current options.
  const UpgradeOffer offer = options.items[static_cast<std::size_t>(index)];
  recorder_.event(ReplayEvent{ReplayEventKind::Choose, index});
  run_->choose(offer);
  keepUnfinishedRun();
}

void AppController::resume() {
  if (!run_) return;
  recorder_.event(ReplayEvent{ReplayEventKind::Resume});
  run_->paused = false;
}

void AppController::quit() {
  if (!run_ || run_->over) return;
  recorder_.event(ReplayEvent{ReplayEventKind::Quit});
  givenUp_ = true;
  run_->finish(false);
  // Given up: a reload must not bring it back.
  forgetUnfinishedRun();
}

void AppController::menu() {
  recorder_.drop();  // a run left before its rewards were banked has no replay
  results_.reset();
  resultsRun_.reset();
  boardOpen_ = false;
  run_.reset();
  synth_->stopMusic();
  updateUnfinishedShelf();
  screens_->showMenu();
}

void AppController::refreshHud(Run& run) { screens_->hud().update(run); }

void AppController::frameShown(const ReplayFrame& frame) {
  // The stick that gave the frame's movement (input only arrives between
  // frames), which lets the replay store that movement as pointer positions.
  const Stick& s = controls_.stick();
  const StickPose pose{s.ox, s.oy, s.x, s.y};
  recorder_.frame(frame, s.active ? &pose : nullptr);
  if (!runBeingPlayed()) return;
  // Kept at every check-in too, so a reload never takes the run back to
  // before a moment the board saw.
  const bool checkedIn = boardCheckIn(frame);
  if (!run_->over && (checkedIn || run_->t - keptAt_ >= KEEP_RUN_EVERY_S)) keepUnfinishedRun();
}

void AppController::startRun(bool daily) {
  synth_->unlock();
  daily_ = daily;
  const std::string key = dailyKey(*clock_);
  RunConfig cfg;
  cfg.hero = daily ? &dailyHero(key) : &heroById(save_.hero);
  // Same run for everyone: a daily run takes no Forge upgrades, whatever
  // this device's progress holds.
  if (!daily) cfg.forge = save_.forgeLevels();
  cfg.seed = daily ? dailySeed(key)
                   : static_cast<std::uint32_t>(std::floor(platform_.environment.random() * 2147483648.0));
  cfg.daily = daily;
  cfg.settings = &save_.settings;  // the record's own settings, read live by the run
  // A finished run still on show ("Play again") is simply replaced.
  results_.reset();
  resultsRun_.reset();
  boardOpen_ = false;
  if (daily) boardRunStarted(key);
  run_ = std::make_unique<Run>(cfg, events_, runSound_);
  events_.bossShown.clear();
  givenUp_ = false;
  recorder_.begin(cfg, daily ? key : std::string_view{});
  // A run left unfinished by a reload is discarded by starting another.
  forgetUnfinishedRun();
  keptAt_ = 0;
  screens_->showHud(*run_);
  synth_->startMusic();

  if (save_.runs < HINTED_RUNS) {
    platform_.timers.after(HINT_DELAY_MS, [this] {
      screens_->hud().toast(platform_.environment.coarsePointer()
                          ? "Drag anywhere to move. Your weapons attack on their own."
                          : "Move with WASD or the arrow keys. Your weapons attack on their own.");
    });
  }
  if (daily) {
    std::string text = "Daily run: today's hero is ";
    text += cfg.hero->name;
    platform_.timers.after(DAILY_TOAST_DELAY_MS, [this, text] { screens_->hud().toast(text); });
  }
}

void AppController::endRun(bool win) {
  if (!run_) return;
  synth_->stopMusic();
  RunOutcome outcome;
  outcome.win = win;
  outcome.t = run_->t;
  outcome.kills = run_->kills;
  outcome.level = run_->level;
  outcome.gold = run_->gold;
  const std::span<const std::uint8_t> replay = recorder_.finish(digest(*run_));
  if (!replay.empty()) lastReplay_.assign(replay.begin(), replay.end());
  // Banked into the latest stored record: another tab may have spent gold
  // or reset progress while this run was played.
  takeStoredSave();
  RunResults results = applyRunRewards(save_, outcome, daily_, dailyKey(*clock_));
  results.report = reportOf(*run_);
  results.givenUp = givenUp_;
  store();
  keepReplay(results);
  keepInHistory(results);
  boardRunBanked(results);
  showResults();
}

void AppController::pauseRequest() {
  if (watchingReplay()) {
    if (!viewer_->paused()) viewer_->togglePause();
    return;
  }
  if (!run_ || run_->over || run_->paused) return;
  recorder_.event(ReplayEvent{ReplayEventKind::Pause});
  run_->paused = true;
  screens_->dialogs().showPause();
}

void AppController::recordSettings() {
  // The run reads shake and numbers live; a change during the run is part
  // of its replay.
  const Settings& s = save_.settings;
  if (recorder_.recording() && (s.shake != recorder_.shake() || s.numbers != recorder_.numbers())) {
    ReplayEvent e{ReplayEventKind::Settings};
    e.shake = s.shake;
    e.numbers = s.numbers;
    recorder_.event(e);
  }
}

void AppController::RunEventsToUi::levelUp(const OfferList& offers) {
  if (!restoring) app_.screens_->dialogs().showLevelUp(offers, *app_.run_);
}

void AppController::RunEventsToUi::toast(std::string_view text, const char* icon) {
  if (!restoring) app_.screens_->hud().toast(text, icon);
}

void AppController::RunEventsToUi::boss(const char* name) {
  bossShown = name == nullptr ? "" : name;
  if (!restoring) app_.screens_->hud().setBoss(name);
}

void AppController::RunEventsToUi::end(bool win) {
  if (restoring) return;
  AppController& app = app_;
  // Over: a reload must not bring it back to before its end.
  app.forgetUnfinishedRun();
  app.platform_.timers.after(win ? RUN_WIN_BANK_DELAY_MS : RUN_LOSS_BANK_DELAY_MS, [&app, win] { app.endRun(win); });
}

void AppController::RunEventsToUi::revive() {
  if (!restoring) app_.screens_->hud().toast(REVIVE_TOAST, "heal");
}

}  // namespace orvalith
