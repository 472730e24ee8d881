/*
 * Checks the runs screen body built by runsScreenBody, parsed as a tree. Past runs given newest
 * first are charted as bars, oldest on the left, and listed as rows. An empty history draws no
 * chart and offers a play button.
 */
#include "ui/history_markup.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

// A past run with a fixed hero and fingerprint; only its time, outcome and end time vary.
PastRun past(double time, bool won, std::int64_t endedMs) {
  PastRun r;
  r.hero = "lyra";
  r.time = time;
  r.won = won;
  r.endedMs = endedMs;
  r.fingerprint = "AAAA-0001";
  return r;
}

TEST(HistoryMarkup, TheChartRunsOldestToNewestWithTheTenMinutesAsTheLongest) {
  EnglishEnvironment env;
  const SpriteAtlas atlas = textAtlas();
  // Newest first, as kept: a win whose clock ran past 10:00, then a 2:30.
  const Node tree = parseMarkup(
      runsScreenBody({{past(615, true, 1767277500000), past(150, false, 1767225600000)}, {false, true}}, env, atlas));
  const std::vector<const Node*> bars = tree.all("svg.chart rect");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]->attr("class"), "chart-bar");  // the oldest on the left
  EXPECT_EQ(bars[1]->attr("class"), "chart-bar won");
  // Heights scale against ten minutes, not against the longest run: the 615 s win is capped at the
  // full 108, and 150 s gives 108 × 150 / 600 = 27.
  EXPECT_EQ(std::stod(bars[1]->attr("height")), 108);  // the whole plot's height
  EXPECT_EQ(std::stod(bars[0]->attr("height")), 27);
  const std::vector<const Node*> rows = tree.all(".runs-list > li");
  ASSERT_EQ(rows.size(), 2u);
  // The row's clock is capped too, so the 615 s run reads 10:00.
  EXPECT_EQ(rows[0]->all("p")[0]->textContent(), "10:00 survived \u00b7 Level 1 \u00b7 0 defeated \u00b7 0 gold");
  EXPECT_EQ(rows[0]->one("time").textContent(), "2026-01-01 14:25 UTC");
  EXPECT_TRUE(rows[0]->all("button").empty());
  EXPECT_EQ(rows[1]->one("button").attr("data-arg"), "AAAA-0001");

  const Node empty = parseMarkup(runsScreenBody({}, env, atlas));
  EXPECT_TRUE(empty.all("svg").empty());
  EXPECT_EQ(empty.one("button").attr("data-act"), "play");
}

}  // namespace
}  // namespace orvalith::testing
