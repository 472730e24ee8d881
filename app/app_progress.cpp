// The app controller's progress files: "Export progress" offers the save
// record (with any unreadable save kept beside it) as a file, and "Import
// progress" reads one back, shows what it replaces and replaces the record
// only once the player confirms.
#include <algorithm>
#include <string>

#include "app/app_controller.h"
#include "progress/progress_file.h"
#include "replay/replay_format.h"

namespace orvalith {

namespace {

ProgressSummary summary(const SaveRecord& record, Environment& env) {
  ProgressSummary s;
  s.gold = env.formatCount(record.gold);
  for (const ForgeRow& row : FORGE_UPGRADES) s.forgeLevels += record.forgeLevel(row.id);
  s.heroes = static_cast<double>(record.heroes.size());
  return s;
}

}  // namespace

bool AppController::isProgressFile(std::span<const std::uint8_t> bytes) const {
  // A replay starts with its magic. Anything else goes where the picker was
  // last opened for, except a progress file dropped on the window, which is
  // known by its contents.
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4));
  if (start == REPLAY_MAGIC) return false;
  std::string refusal;
  return pickingProgress_ || readProgressFile(bytes, refusal).has_value();
}

void AppController::exportProgress() {
  takeStoredSave();
  const std::string today = dailyKey(*clock_);
  const std::string text = progressFileText(save_, keeper_.unreadable(), today, runHistory_.runs());
  platform_.files.offerDownload(progressFileName(today),
                                {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void AppController::importProgress() {
  if (runBeingPlayed()) return;
  pickingProgress_ = true;
  platform_.files.pickFile(".json,application/json");
}

void AppController::progressFileOpened(std::span<const std::uint8_t> bytes) {
  if (runBeingPlayed()) {
    screens_->hud().toast("Finish this run first, then import your progress again.");
    return;
  }
  std::string refusal;
  pendingImport_ = readProgressFile(bytes, refusal);
  pendingRuns_ = readProgressFileRuns(bytes);
  if (!pendingImport_) {
    screens_->menus().showImportRefusal(refusal);
    return;
  }
  takeStoredSave();
  screens_->menus().showImportConfirm(summary(save_, platform_.environment),
                                      summary(*pendingImport_, platform_.environment));
}

void AppController::confirmImport() {
  if (!pendingImport_ || runBeingPlayed()) return;
  keeper_.replace(*pendingImport_);
  pendingImport_.reset();
  persist();
  // The runs travel with the progress they were played for; a file from
  // before runs were kept leaves this device's as they are.
  if (pendingRuns_) runHistory_.replace(std::move(*pendingRuns_));
  pendingRuns_.reset();
  // What went with the replaced record goes with it: the replays of its
  // daily bests, and those runs not yet on the board, which the imported
  // daily scores no longer name.
  replayStore_.forgetDaily();
  BoardStanding standing = loadBoardStanding(platform_.storage);
  for (BoardDay& day : standing.days) {
    day.unsent.clear();
    day.ticket.clear();
  }
  storeBoardStanding(platform_.storage, standing);
  updateReplayShelf();
  screens_->menus().showSettings(false);
  screens_->hud().toast("Progress imported.");
}

}  // namespace orvalith
