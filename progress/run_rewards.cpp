#include "progress/run_rewards.h"

#include <algorithm>
#include <cmath>

#include "sim/daily.h"

namespace orvalith {

namespace {
constexpr double WIN_BONUS = 250;
}  // namespace

double runBonus(const RunOutcome& run) {
  return std::floor(run.kills / 20.0) + (run.win ? WIN_BONUS : 0) + std::floor(run.t / 60) * 10;
}

RunResults applyRunRewards(SaveRecord& save, const RunOutcome& run, bool daily, std::string_view todayKey) {
  RunResults res;
  res.win = run.win;
  res.time = run.t;
  res.kills = run.kills;
  res.level = run.level;
  res.gold = run.gold;
  res.bonus = runBonus(run);
  res.daily = daily;

  save.gold += run.gold + res.bonus;
  save.runs += 1;
  if (run.win) save.wins += 1;

  // Compared with the uncapped time before the bests move: once the stored
  // time sits at the cap, every run beyond 10:00 counts as a new best.
  res.newBest = run.t > save.best.time || run.kills > save.best.kills;
  save.best.time = std::max(save.best.time, std::min(run.t, BEST_TIME_CAP));
  save.best.kills = std::max(save.best.kills, static_cast<double>(run.kills));
  save.best.level = std::max(save.best.level, static_cast<double>(run.level));

  if (daily) {
    const double score = dailyScore(run.t, run.kills, run.win);
    if (save.daily.key != todayKey) {
      // A new day starts from nothing; whatever else yesterday's entry
      // carried belonged to yesterday.
      save.daily.key = std::string(todayKey);
      save.daily.best = 0;
      save.dailyExtra = {};
    }
    if (score > save.daily.best) {
      save.daily.best = score;
      res.dailyBest = true;
    }
  }
  res.dailyScore = save.daily.best;
  return res;
}

}  // namespace orvalith
