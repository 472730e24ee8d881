// The history of finished runs in the game: kept as runs are banked, listed
// on the Runs screen with a run's replay one press away while it is kept,
// moved with the progress file, and given up first when storage is full.
#include "progress/run_history.h"

#include <gtest/gtest.h>

#include <string>

#include "progress/save_keeper.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/markup_tree.h"

namespace orvalith::testing {
namespace {

// Plays a run from start (the action "play" or "daily") for a few seconds,
// gives it up and waits for its results.
void playAndGiveUp(App& a, const char* start) {
  a.click(start);
  a.app->keyDown("a", "KeyA", false);
  a.run(4000);
  a.app->keyUp("a", "KeyA");
  a.app->keyDown("Escape", "Escape", false);
  a.click("quit");
  a.run(2000);
}

std::string fingerprintShown(App& a) { return parseMarkup(a.doc.page("ui").html).one(".fingerprint b").textContent(); }

TEST(RunHistoryInTheGame, BankedRunsAreListedNewestFirstAndAKeptReplayIsOnePressAway) {
  App a;
  playAndGiveUp(a, "play");
  const std::string ordinary = fingerprintShown(a);
  playAndGiveUp(a, "daily");
  const std::string daily = fingerprintShown(a);
  a.click("menu");
  a.click("runs");

  const Node screen = parseMarkup(a.doc.page("ui").html);
  EXPECT_EQ(screen.one("h2").textContent(), "Runs");
  const std::vector<const Node*> rows = screen.all(".runs-list > li");
  ASSERT_EQ(rows.size(), 2u);
  // The fixed clock's day is 2026-01-01, whose daily hero is Brann.
  EXPECT_EQ(rows[0]->one("h3").textContent(), "Brann Daily run 2026-01-01 \u00b7 Fell");
  EXPECT_EQ(rows[1]->one("h3").textContent(), "Kael Ordinary run \u00b7 Fell");
  EXPECT_NE(rows[0]->one("p").textContent().find("Top weapon: Boomerang Axe"), std::string::npos);
  EXPECT_EQ(screen.all("svg.chart rect.chart-bar").size(), 2u);
  // Only the daily run's replay is still kept: the last run's and the day's best.
  const std::vector<const Node*> watch = screen.all("[data-act=run-watch]");
  ASSERT_EQ(watch.size(), 1u);
  EXPECT_EQ(watch[0]->attr("data-arg"), daily);
  EXPECT_TRUE(rows[1]->all("button").empty()) << ordinary;

  a.click("run-watch", daily.c_str());
  ASSERT_TRUE(a.app->watchingReplay());
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_FALSE(a.app->watchingReplay());
  EXPECT_EQ(parseMarkup(a.doc.page("ui").html).one("h2").textContent(), "Runs") << "back where it was opened";

  // A run whose replay is gone is refused with the reason, and Back returns.
  a.click("run-watch", ordinary.c_str());
  EXPECT_FALSE(a.app->watchingReplay());
  EXPECT_NE(a.doc.page("ui").html.find("no longer kept"), std::string::npos);
  a.app->keyDown("Escape", "Escape", false);
  EXPECT_EQ(parseMarkup(a.doc.page("ui").html).one("h2").textContent(), "Runs");
}

TEST(RunHistoryInTheGame, TheHistoryMovesWithTheProgressFile) {
  App from;
  playAndGiveUp(from, "play");
  from.click("menu");
  from.click("settings");
  from.click("export-save");
  ASSERT_EQ(from.files.downloads.size(), 1u);
  const std::string exported = from.storage.items.at(RUN_HISTORY_KEY);

  PastRun own;
  own.hero = "orin";
  own.fingerprint = "1111-2222";
  App to(nullptr, {{RUN_HISTORY_KEY, runsToJson({own})}});
  to.click("settings");
  to.click("import-save");
  to.app->fileOpened(from.files.downloads[0].bytes);
  EXPECT_EQ(to.storage.items.at(RUN_HISTORY_KEY), runsToJson({own})) << "nothing before the confirmation";
  to.click("import-confirm");
  EXPECT_EQ(to.storage.items.at(RUN_HISTORY_KEY), exported);
}

TEST(RunHistoryInTheGame, AFullStorageGivesTheHistoryUpBeforeTheSaveAndTheReplays) {
  std::vector<PastRun> runs(KEPT_RUNS);
  for (PastRun& r : runs) r.hero = "kael";
  App a(R"({"gold":100})", {{RUN_HISTORY_KEY, runsToJson(runs)}, {LAST_REPLAY_KEY, "T1JWUg=="}});
  a.storage.capacity = a.storage.used();  // no room for anything more
  a.click("settings");
  a.click("toggle", "music");
  EXPECT_TRUE(a.toastTexts().empty()) << "the history made room";
  EXPECT_FALSE(saveFromJson(a.storage.items.at(SAVE_KEY)).settings.music);
  EXPECT_FALSE(a.storage.items.contains(RUN_HISTORY_KEY));
  EXPECT_TRUE(a.storage.items.contains(LAST_REPLAY_KEY));
}

}  // namespace
}  // namespace orvalith::testing
