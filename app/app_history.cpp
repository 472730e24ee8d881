// The app controller's run history: each banked run added to it, the Runs
// screen, and watching a listed run's replay while one is kept.
#include <algorithm>
#include <string>

#include "app/app_controller.h"
#include "replay/replay_format.h"
#include "sim/digest.h"

namespace orvalith {

void AppController::keepInHistory(const RunResults& results) {
  PastRun past;
  past.endedMs = clock_->nowMs();
  past.hero = run_->cfg.hero->id;
  if (results.daily) past.daily = dailyKey(*clock_);
  past.time = results.time;
  past.level = results.level;
  past.kills = results.kills;
  past.gold = results.gold + results.bonus;
  past.won = results.win;
  if (const std::optional<WeaponId> top = results.report.top()) past.topWeapon = weaponRow(*top).id;
  past.fingerprint = results.fingerprint;
  // Refused by a full storage, the history is simply not kept: the save
  // was stored first.
  runHistory_.add(past);
}

std::vector<AppController::KeptReplay> AppController::keptReplays() {
  std::vector<KeptReplay> kept;
  const auto note = [&](std::optional<ReplayBytes> bytes) {
    Replay replay;
    std::string error;
    if (bytes && decodeReplay(*bytes, replay, error))
      kept.push_back({runFingerprint(replay.digest), std::move(*bytes)});
  };
  note(lastReplay_.empty() ? replayStore_.last() : std::optional<ReplayBytes>(lastReplay_));
  for (const std::string& day : replayStore_.dailyDays()) note(replayStore_.daily(day));
  return kept;
}

void AppController::openRuns() {
  RunsView view;
  view.runs = runHistory_.runs();
  const std::vector<KeptReplay> kept = keptReplays();
  for (const PastRun& r : view.runs) {
    view.watchable.push_back(
        std::any_of(kept.begin(), kept.end(), [&](const KeptReplay& k) { return k.fingerprint == r.fingerprint; }));
  }
  screens_->menus().showRuns(std::move(view));
}

void AppController::watchPastRun(std::string_view fingerprint) {
  if (runBeingPlayed()) return;
  watchingFromRuns_ = true;
  for (const KeptReplay& k : keptReplays()) {
    if (k.fingerprint == fingerprint) {
      watchBytes(k.bytes);
      return;
    }
  }
  refuse("This run's replay is no longer kept: only the last run's and a week of daily bests are.");
}

}  // namespace orvalith
