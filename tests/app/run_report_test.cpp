// The run report of a run played in the game is the one its replay gives:
// in the simulator's summary and at the end of the replay viewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/app_fixture.h"
#include "tests/ui/markup_tree.h"

#ifndef ORVALITH_SIM_BINARY
#error "ORVALITH_SIM_BINARY must name the orvalith-sim executable"
#endif

namespace orvalith::testing {
namespace {

// The summary line orvalith-sim --replay prints for bytes.
nlohmann::json simulatorSummary(std::span<const std::uint8_t> bytes) {
  // Builds a template path under TMPDIR, or /tmp when unset; mkstemp replaces the trailing six X's
  // in place, so the string must stay mutable and end in them.
  std::string path = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/orvalith-rr-XXXXXX");
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  // Only the created name is needed: the bytes are written by a temporary ofstream, which is
  // flushed and closed at the end of its statement, before the simulator reads the file.
  close(fd);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::string out;
  // The simulator's standard output is read in 4096-byte chunks until end of file.
  if (FILE* pipe = popen((std::string(ORVALITH_SIM_BINARY) + " --replay " + path).c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // A nonzero exit status fails the test and shows what was printed.
    EXPECT_EQ(pclose(pipe), 0) << out;
  }
  std::remove(path.c_str());
  // The whole output must be one JSON document, or parse throws.
  return nlohmann::json::parse(out);
}

// The report section of the screen on show, as markup.
std::string reportMarkup(App& a) {
  const std::string& html = a.doc.page("ui").html;
  // Cuts from the first report section's opening tag through its closing tag; 10 is the length of
  // "</section>", so with from at 100 and to at 500 the substring is 410 characters.
  const std::size_t from = html.find("<section class=\"report\"");
  const std::size_t to = html.find("</section>", from);
  EXPECT_NE(from, std::string::npos);
  return from == std::string::npos ? "" : html.substr(from, to + 10 - from);
}

TEST(RunReportInTheGame, TheResultsShowWhatTheReplayGivesInTheSimulatorAndTheViewer) {
  App a;
  a.click("play");
  a.app->keyDown("d", "KeyD", false);
  // With d held throughout, w is held from second 5 to 9 (and 25, 45, 65) and s from second 15 to
  // 19 (and 35, 55), so the hero zigzags.
  for (int second = 0; second < 70 && !a.app->currentRun()->over; ++second) {
    if (second % 10 == 5) {
      const bool up = second % 20 == 5;
      a.app->keyDown(up ? "w" : "s", up ? "KeyW" : "KeyS", false);
    }
    if (second % 10 == 9) {
      a.app->keyUp("w", "KeyW");
      a.app->keyUp("s", "KeyS");
    }
    a.run(1000);
    while (a.app->currentRun()->pendingLevels > 0 && a.app->currentRun()->paused) a.app->keyDown("1", "Digit1", false);
  }
  a.app->keyDown("Escape", "Escape", false);
  a.click("quit");
  a.run(2000);
  ASSERT_FALSE(a.app->lastReplay().empty());
  const std::string shown = reportMarkup(a);
  const Node results = parseMarkup(shown);
  const std::vector<const Node*> rows = results.all(".report-weapons tbody tr");

  const nlohmann::json summary = simulatorSummary(a.app->lastReplay());
  const nlohmann::json& weapons = summary["report"]["weapons"];
  ASSERT_GE(weapons.size(), 2u) << "the run should have carried several weapons";
  ASSERT_EQ(rows.size(), weapons.size());
  // Rows are matched to the simulator's weapons by position, so both must list them in the same
  // order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& w = weapons[i];
    const Node& row = *rows[i];
    SCOPED_TRACE(w.dump());
    const auto named =
        std::find_if(WEAPONS.begin(), WEAPONS.end(), [&](const WeaponRow& r) { return r.id == w["weapon"]; });
    ASSERT_NE(named, WEAPONS.end());
    EXPECT_NE(row.one("th").textContent().find(named->name), std::string::npos);
    EXPECT_NE(row.one("th").textContent().find("Lv " + std::to_string(w["level"].get<int>())), std::string::npos);
    const std::vector<const Node*> cells = row.all("td");
    ASSERT_EQ(cells.size(), 2u);
    // Only the text before the first space is compared: the rounded damage, formatted as a count.
    EXPECT_EQ(cells[0]->textContent().substr(0, cells[0]->textContent().find(' ')),
              a.env.formatCount(std::round(w["damage"].get<double>())));
    EXPECT_EQ(cells[1]->textContent(), a.env.formatCount(w["kills"].get<int>()));
  }
  // The first row carries more damage than the second.
  EXPECT_GT(weapons[0]["damage"].get<double>(), weapons[1]["damage"].get<double>());
  EXPECT_NE(
      results.one("p").textContent().find(a.env.formatCount(std::round(summary["report"]["taken"].get<double>()))),
      std::string::npos);

  a.click("watch", "last");
  a.click("replay-speed", "4");
  while (a.doc.page("ui").html.find("End of replay") == std::string::npos) a.run(1000);
  // The viewer's end screen must repeat the results' report markup exactly.
  EXPECT_EQ(reportMarkup(a), shown);
}

}  // namespace
}  // namespace orvalith::testing
