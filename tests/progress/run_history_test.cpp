/*
 * Tests RunHistory and the run list's JSON over in-memory storage. Two RunHistory objects on one
 * storage each see the runs the other added, and both keep at most KEPT_RUNS, newest first. The
 * list is written into the progress file by progressFileText and read back by
 * readProgressFileRuns. runsFromJson skips entries it cannot read and keeps the rest. When storage
 * is full, replace keeps the newest runs that fit, and a damaged stored list is first copied aside
 * under UNREADABLE_RUN_HISTORY_KEY.
 */
#include "progress/run_history.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test/memory_storage.h"
#include "progress/progress_file.h"

namespace orvalith {
namespace {

using testing::MemoryStorage;

// Builds a distinct run for each n. For n = 1 the run has time 31.5, kills 10 and won false, and
// the substitutions below look for exactly those texts.
PastRun pastRun(int n) {
  PastRun r;
  r.endedMs = 1767225600000 + n * 60000;
  r.hero = n % 2 ? "lyra" : "kael";
  r.daily = n % 3 ? "" : "2026-01-01";
  r.time = 30.5 + n;
  r.level = 2 + n;
  r.kills = 10 * n;
  r.gold = 7.25 * n;
  r.won = n % 5 == 4;
  r.topWeapon = n == 0 ? "" : "knives";
  r.fingerprint = "0000-" + std::to_string(1000 + n);
  return r;
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(RunHistory, KeepsTheLastFiftyNewestFirstWithWhatAnotherTabAdded) {
  MemoryStorage storage;
  RunHistory here(storage);
  RunHistory otherTab(storage);
  // Even n go through `here` and odd n through `otherTab`. Each add must merge what is already
  // stored, or the other object's runs would be lost, and the newest, run 52, must come first.
  for (int n = 0; n < 53; ++n) (n % 2 ? otherTab : here).add(pastRun(n));
  const std::vector<PastRun> runs = here.runs();
  ASSERT_EQ(runs.size(), KEPT_RUNS);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], pastRun(52 - static_cast<int>(i))) << i;
}

TEST(RunHistory, TravelsInTheProgressFileAndOnlyWhatReadsIsTaken) {
  const std::vector<PastRun> runs = {pastRun(3), pastRun(2), pastRun(0)};
  const SaveRecord save;
  // std::nullopt means the file carries no unreadable save text.
  const std::string file = progressFileText(save, std::nullopt, "2026-01-02", runs);
  EXPECT_EQ(readProgressFileRuns(bytesOf(file)), runs);
  // A file exported before runs were kept holds none, which is not an empty list.
  EXPECT_EQ(readProgressFileRuns(bytesOf(R"({"kind":"orvalith-progress","version":1,"save":{}})")), std::nullopt);

  const std::string good = runsToJson({pastRun(1)});
  // Strips the brackets of a one-run array, leaving the text of that run's object.
  const std::string body = good.substr(1, good.size() - 2);
  for (const std::string& bad : {std::string(R"("run")"), std::string(R"({"hero":"kael"})"),
                                 [&] {
                                   std::string s = body;
                                   // 11 is the length of "\"won\":false". Likewise 10 below is the
                                   // length of "\"kills\":10", and 11 is the length of
                                   // "\"time\":31.5".
                                   return s.replace(s.find("\"won\":false"), 11, "\"won\":0");
                                 }(),
                                 [&] {
                                   std::string s = body;
                                   return s.replace(s.find("\"kills\":10"), 10, "\"kills\":-1");
                                 }(),
                                 [&] {
                                   std::string s = body;
                                   return s.replace(s.find("\"time\":31.5"), 11, "\"time\":1e999");
                                 }()}) {
    SCOPED_TRACE(bad);
    // Each bad entry comes before the good run. The list still reads, holding only the good run.
    const std::optional<std::vector<PastRun>> read = runsFromJson("[" + bad + "," + body + "]");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::vector<PastRun>{pastRun(1)});
  }
  // A top-level object instead of an array rejects the whole text.
  EXPECT_EQ(runsFromJson("{\"runs\":[]}"), std::nullopt);
}

TEST(RunHistory, AFullStorageKeepsTheNewestThatFitAndADamagedItemIsSetAside) {
  MemoryStorage storage;
  storage.items[RUN_HISTORY_KEY] = "[{\"hero\":";  // damaged
  RunHistory history(storage);
  EXPECT_TRUE(history.runs().empty());
  std::vector<PastRun> many;
  for (int n = 40; n > 0; --n) many.push_back(pastRun(n));
  // Room for the set-aside text and about a dozen runs.
  storage.capacity = storage.used() * 2 + runsToJson({pastRun(1)}).size() * 12 + 64;
  // Capacity is doubled over current use because the damaged text must fit twice, once in its own
  // item and once set aside. replace keeps trying with half as many runs: 40, then 20, then 10,
  // which fits.
  EXPECT_TRUE(history.replace(many));
  EXPECT_EQ(storage.items[UNREADABLE_RUN_HISTORY_KEY], "[{\"hero\":");
  const std::vector<PastRun> kept = history.runs();
  ASSERT_EQ(kept.size(), 10u);  // 40, 20, then 10 fit
  // `many` runs from 40 down to 1, so keeping the front keeps the newest.
  EXPECT_EQ(kept.front(), pastRun(40));

  storage.items.erase(RUN_HISTORY_KEY);
  // Leaves no room for any new item.
  storage.capacity = storage.used();
  EXPECT_FALSE(history.add(pastRun(99)));
  // A failed add leaves no partial history item behind.
  EXPECT_FALSE(storage.items.contains(RUN_HISTORY_KEY));
}

}  // namespace
}  // namespace orvalith
