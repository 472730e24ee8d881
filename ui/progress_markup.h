// The markup of progress kept safe: the settings' export and import buttons,
// the notice that a stored save could not be read, and the import's
// confirmation and refusal.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

// What a record holds that an import would replace, as the player reads it.
struct ProgressSummary {
  std::string gold;  // in the locale's digit grouping
  double forgeLevels = 0;
  double heroes = 0;
};

// What the main menu shows of a run that a reload or a crash interrupted.
struct UnfinishedRunShown {
  std::string hero;  // its name
  double t = 0;      // seconds survived
  double level = 1;
};

// Above "Play": "Resume run", with the hero, the time survived and the level.
std::string resumeRunButton(const UnfinishedRunShown& run);
// While the run is rebuilt from its recording.
std::string restoringNotice();
// Under the settings: "Export progress" and "Import progress".
std::string progressFileButtons();
// Told once, when stored progress could not be read and was kept aside.
std::string unreadableSaveDialog();
// Names what the file's progress replaces, before anything changes.
std::string importConfirmDialog(const ProgressSummary& now, const ProgressSummary& incoming);
// Why a file cannot be imported; nothing was changed.
std::string importRefusalDialog(std::string_view refusal);

}  // namespace orvalith
