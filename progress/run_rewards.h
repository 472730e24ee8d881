// The end of a run as bookkeeping: bank the gold and the bonus, count the run,
// raise the personal bests and today's daily score. Pure: the caller stores
// the record and shows the results afterwards.
#pragma once

#include <string>
#include <string_view>

#include "progress/save_record.h"
#include "sim/run_report.h"

namespace orvalith {

// What a finished run hands over; the values of the run at its end.
struct RunOutcome {
  bool win = false;
  double t = 0;  // seconds survived, uncapped
  int kills = 0;
  int level = 1;
  double gold = 0;  // found in the run, before the bonus
};

// What the results screen shows.
struct RunResults {
  bool win = false;
  bool givenUp = false;  // the player gave the run up (Give up on the pause dialog)
  double time = 0;  // the run's uncapped time
  int kills = 0;
  int level = 1;
  double gold = 0;  // found in the run, without the bonus
  double bonus = 0;
  bool newBest = false;
  bool daily = false;
  bool dailyBest = false;  // this run raised today's daily best
  double dailyScore = 0;   // today's daily best after this run
  std::string fingerprint;  // the run's fingerprint at banking, "" when unknown
  bool replayKept = false;  // the run's replay is kept to be watched again
  bool dailyReplayKept = false;  // and kept as the day's best daily run
  RunReport report;  // the run's weapons, damage taken and timeline at its end
};

// floor(kills / 20) + 250 for a win + 10 per full minute survived.
double runBonus(const RunOutcome& run);

// Applies one finished run to the record. todayKey is the daily key read when
// the run ends (not when it started), so a daily run that crosses midnight
// counts for the new day; it is used only when daily is set.
RunResults applyRunRewards(SaveRecord& save, const RunOutcome& run, bool daily, std::string_view todayKey);

}  // namespace orvalith
