// The run being played, kept in storage while it lasts so that a reload or a
// crash of the page does not end it: its recording so far (a replay file
// whose digest is the run's state when it was kept), a snapshot of that
// state (sim/run_snapshot.h) to resume from at once, and what the menu and
// the HUD show of it, in an item of its own, never inside the save. Which page plays it
// is named too: a second tab that resumes it takes it over, and the first
// learns so from the storage event, so one run is never banked twice.
//
// Who calls: the app controller, while a run is played (store), when it ends
// or another run starts (forget), at start-up and on the menu (load).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/storage.h"
#include "progress/replay_store.h"

namespace orvalith {

inline constexpr const char* UNFINISHED_RUN_KEY = "orvalith.run.unfinished";

struct UnfinishedRun {
  std::string owner;  // the page playing it (a random id per page load)
  std::string hero;   // hero id
  double t = 0;       // seconds survived
  double level = 1;
  double kills = 0;
  std::string boss;  // the boss the HUD's bar names; empty when it shows none
  ReplayBytes replay;
  // The run's state at the recording's end; empty when none was kept or it
  // did not read back, and then the recording is played again instead.
  std::vector<std::uint8_t> snapshot;
};

// False when storage refused it; what was kept before is then gone, so a
// recording is never older than the run's last known state by more than
// one missed keep.
bool storeUnfinishedRun(Storage& storage, const UnfinishedRun& run);
// The kept run, or none when there is none or its item is damaged (then it
// is forgotten).
std::optional<UnfinishedRun> loadUnfinishedRun(Storage& storage);
// Only its owner; empty when none is kept.
std::string unfinishedRunOwner(Storage& storage);
void forgetUnfinishedRun(Storage& storage);

}  // namespace orvalith
