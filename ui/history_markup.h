// The "Runs" screen's body: the chart of time survived over the kept runs,
// oldest to newest, then the list, newest first, each row with its date,
// hero, kind, time, level, kills, gold, outcome and top weapon, and "Watch"
// where the run's replay is still kept.
#pragma once

#include <string>
#include <vector>

#include "progress/run_history.h"

namespace orvalith {

class Environment;
struct SpriteAtlas;

struct RunsView {
  std::vector<PastRun> runs;  // newest first
  std::vector<bool> watchable;  // by row: its replay is kept
};

std::string runsScreenBody(const RunsView& view, Environment& env, const SpriteAtlas& atlas);
// "2026-01-01 14:05 UTC": when a run was banked.
std::string runDate(std::int64_t unixMs);

}  // namespace orvalith
