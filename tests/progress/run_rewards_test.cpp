/*
 * Tests applyRunRewards on a SaveRecord. It banks the run's gold plus a bonus, counts the run and
 * any win, and echoes the outcome in its results. It flags a new best by comparing the run's
 * uncapped time before the stored best time is capped at 600. For a daily run it keeps one rounded
 * best score per day key, and it replaces that best when the day key changes. An ordinary run
 * leaves the daily record alone.
 */
#include <gtest/gtest.h>

#include "progress/run_rewards.h"

namespace orvalith {
namespace {

// The day key passed as today to every call.
constexpr const char* TODAY = "2026-12-13";

// Fields in RunOutcome's order: win, time, kills, level, gold. Level defaults to 10 and gold to 0.
RunOutcome outcome(bool win, double t, int kills, int level = 10, double gold = 0) {
  return RunOutcome{win, t, kills, level, gold};
}

TEST(RunRewards, BanksGoldPlusBonusAndCountsTheRun) {
  struct Case {
    RunOutcome run;
    double bonus;
  };
  // The last two cases sit just below and at 20 kills and 60 seconds. There the bonus moves from 0
  // to 261.
  const Case cases[] = {
      {outcome(false, 299, 123, 8, 37), 46},     // 6 + 0 + 40
      {outcome(true, 690, 2000, 30, 812), 460},  // 100 + 250 + 110
      {outcome(false, 59.9, 19, 2, 3), 0},
      {outcome(true, 60, 20, 5, 0), 261},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.t);
    SaveRecord save = defaultSave();
    save.gold = 15;
    save.runs = 4;
    save.wins = 1;
    const RunResults res = applyRunRewards(save, c.run, false, TODAY);
    // Exact double comparison: the expected bonuses are whole numbers.
    EXPECT_EQ(res.bonus, c.bonus);
    EXPECT_EQ(res.gold, c.run.gold);
    // Banked gold is the old gold plus the run's gold plus the bonus; for the first case 15 + 37 +
    // 46 = 98.
    EXPECT_EQ(save.gold, 15 + c.run.gold + c.bonus);
    EXPECT_EQ(save.runs, 5);
    EXPECT_EQ(save.wins, c.run.win ? 2 : 1);
    EXPECT_EQ(res.win, c.run.win);
    EXPECT_EQ(res.time, c.run.t);
    EXPECT_EQ(res.kills, c.run.kills);
    EXPECT_EQ(res.level, c.run.level);
  }
}

TEST(RunRewards, NewBestComparesTheUncappedTimeBeforeTheBestsMove) {
  struct Case {
    SaveBest before;
    RunOutcome run;
    bool newBest;
    SaveBest after;
  };
  // SaveBest is listed as time, kills, level. Higher kills alone make a new best (301 over 300)
  // while the stored time of 120 stays. A higher level alone is raised but is not a new best.
  const Case cases[] = {
      // at the cap, any run beyond 10:00 is a new best, and the time stays 600
      {{600, 300, 20}, outcome(true, 640, 100, 15), true, {600, 300, 20}},
      {{600, 300, 20}, outcome(false, 600, 300, 25), false, {600, 300, 25}},  // a higher level alone is not
      {{120, 300, 20}, outcome(false, 90, 301, 10), true, {120, 301, 20}},
      {{0, 0, 0}, outcome(true, 700, 5, 3), true, {600, 5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.t);
    SaveRecord save = defaultSave();
    save.best = c.before;
    // Each case starts from defaults with only `best` set, so no earlier case carries over.
    EXPECT_EQ(applyRunRewards(save, c.run, false, TODAY).newBest, c.newBest);
    EXPECT_EQ(save.best.time, c.after.time);
    EXPECT_EQ(save.best.kills, c.after.kills);
    EXPECT_EQ(save.best.level, c.after.level);
  }
}

TEST(RunRewards, WonDailyScoreRoundsToTheNearestWhole) {
  SaveRecord save = defaultSave();
  save.daily = {TODAY, 1200};
  // The stored best of 1200 is lower, so this run's score becomes the day's best.
  const RunResults res = applyRunRewards(save, outcome(true, 700.4, 1500), true, TODAY);
  EXPECT_TRUE(res.daily);
  EXPECT_TRUE(res.dailyBest);
  EXPECT_EQ(res.dailyScore, 4901);  // 1500 + 1400.8 + 2000
  EXPECT_EQ(save.daily.key, TODAY);
  EXPECT_EQ(save.daily.best, 4901);
}

TEST(RunRewards, LowerDailyScoreKeepsTheDaysBest) {
  SaveRecord save = defaultSave();
  save.daily = {TODAY, 5000};
  const RunResults res = applyRunRewards(save, outcome(false, 300, 200), true, TODAY);
  EXPECT_FALSE(res.dailyBest);
  // dailyScore reports the day's best after the run, here the stored 5000, not this run's lower
  // score.
  EXPECT_EQ(res.dailyScore, 5000);
  EXPECT_EQ(save.daily.best, 5000);
}

TEST(RunRewards, DailyEndingOnANewDayReplacesYesterdaysBest) {
  // The stored key is an earlier day, and "tries" is an unknown member of daily.
  SaveRecord save = saveFromJson(R"({"daily":{"key":"2026-12-12","best":9000,"tries":3}})");
  const RunResults res = applyRunRewards(save, outcome(false, 50, 50), true, TODAY);
  // On a new day key, even a lower score than yesterday's 9000 becomes the best. The old day's
  // unknown daily members are dropped.
  EXPECT_TRUE(res.dailyBest);
  EXPECT_EQ(res.dailyScore, 150);
  EXPECT_EQ(save.daily.key, TODAY);
  EXPECT_EQ(save.daily.best, 150);
  EXPECT_TRUE(save.dailyExtra.json.empty());
}

TEST(RunRewards, OrdinaryRunLeavesTheDailyRecordAlone) {
  SaveRecord save = defaultSave();
  save.daily = {"2026-12-12", 9000};
  // The daily flag is false, so neither a higher score nor a differing key touches the daily
  // record.
  const RunResults res = applyRunRewards(save, outcome(true, 700, 3000), false, TODAY);
  EXPECT_FALSE(res.daily);
  EXPECT_FALSE(res.dailyBest);
  EXPECT_EQ(save.daily.key, "2026-12-12");
  EXPECT_EQ(save.daily.best, 9000);
}

}  // namespace
}  // namespace orvalith
