// The replay store on in-memory storage: each replay in its own item beside
// the save, refusals that leave no stale replay behind, and a week of daily
// bests at most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/memory_storage.h"
#include "progress/replay_store.h"
#include "progress/save_record.h"

namespace orvalith::testing {
namespace {

// n bytes, all equal to `fill`, so a read-back replay shows which store wrote it.
ReplayBytes bytes(std::size_t n, std::uint8_t fill) { return ReplayBytes(n, fill); }

TEST(ReplayStore, KeepsTheLastReplayBesideTheSaveAndReadsItBack) {
  MemoryStorage storage;
  storage.items[SAVE_KEY] = R"({"gold":5})";
  ReplayStore store(storage);
  EXPECT_FALSE(store.hasLast());
  EXPECT_FALSE(store.last().has_value());

  // A store adds exactly one item and leaves the save item untouched, so the map ends with two
  // items.
  EXPECT_TRUE(store.storeLast(bytes(10, 0xab)));
  EXPECT_TRUE(store.hasLast());
  EXPECT_EQ(store.last(), bytes(10, 0xab));
  EXPECT_EQ(storage.items[SAVE_KEY], R"({"gold":5})");
  EXPECT_EQ(storage.items.size(), 2u);
}

TEST(ReplayStore, AReplayThatDoesNotFitIsDroppedWithTheOneBefore) {
  MemoryStorage storage;
  storage.items[SAVE_KEY] = R"({"gold":5})";
  ReplayStore store(storage);
  ASSERT_TRUE(store.storeLast(bytes(30, 1)));
  ASSERT_TRUE(store.storeDaily("2030-01-02", bytes(30, 2)));

  // MemoryStorage refuses writes to keys that start with this prefix, while the save key still
  // writes.
  storage.refusedPrefix = "orvalith.replay.";  // room for the save, not for the next replays
  // A failed store also removes the replay stored before it, so last() cannot return an older run
  // as if it were this one.
  EXPECT_FALSE(store.storeLast(bytes(300, 3)));
  EXPECT_FALSE(store.last().has_value());
  EXPECT_FALSE(store.storeDaily("2030-01-02", bytes(300, 4)));
  EXPECT_FALSE(store.daily("2030-01-02").has_value());
  EXPECT_TRUE(store.dailyDays().empty());
  // Comparing the whole map shows that no replay item, day list or leftover remains, only the
  // save.
  EXPECT_EQ(storage.items, (decltype(storage.items){{SAVE_KEY, R"({"gold":5})"}}));
}

TEST(ReplayStore, BrokenStoredTextReadsAsNoReplayAndIsForgotten) {
  MemoryStorage storage;
  ReplayStore store(storage);
  // This text is not valid base64, so it cannot decode; reading it must return nothing and erase
  // the item.
  storage.items[LAST_REPLAY_KEY] = "not base64!";
  EXPECT_FALSE(store.last().has_value());
  EXPECT_EQ(storage.items.count(LAST_REPLAY_KEY), 0u);

  // With reads refused, both accessors report nothing instead of failing.
  storage.refuseReads = true;
  EXPECT_FALSE(store.last().has_value());
  EXPECT_TRUE(store.dailyDays().empty());
}

TEST(ReplayStore, KeepsOneReplayPerDayForTheMostRecentWeek) {
  MemoryStorage storage;
  ReplayStore store(storage);
  // Stored out of order, and one day twice (a better score the same day).
  const std::vector<std::string> days = {"2030-01-05", "2030-01-01", "2030-01-03", "2030-01-02", "2030-01-04",
                                         "2030-01-06", "2030-01-08", "2030-01-07"};
  // The fill value is the index in `days`. The day stored at index 6 is later read back with fill
  // 6.
  for (std::size_t i = 0; i < days.size(); ++i) {
    ASSERT_TRUE(store.storeDaily(days[i], bytes(4, static_cast<std::uint8_t>(i))));
  }
  // Storing a day that is already kept replaces its replay in place and does not add a second
  // entry.
  ASSERT_TRUE(store.storeDaily("2030-01-03", bytes(5, 99)));

  const std::vector<std::string> kept = {"2030-01-02", "2030-01-03", "2030-01-04", "2030-01-05",
                                         "2030-01-06", "2030-01-07", "2030-01-08"};
  // Of eight distinct days, the earliest by day string is dropped. The seven kept come back
  // sorted, whatever order they were stored in.
  EXPECT_EQ(store.dailyDays(), kept);
  EXPECT_EQ(storage.items[DAILY_REPLAY_DAYS_KEY], "2030-01-02,2030-01-03,2030-01-04,2030-01-05,2030-01-06,"
                                                  "2030-01-07,2030-01-08");
  EXPECT_FALSE(store.daily("2030-01-01").has_value());
  // The dropped day's item is erased from storage, not only removed from the list.
  EXPECT_EQ(storage.items.count(std::string(DAILY_REPLAY_PREFIX) + "2030-01-01"), 0u);
  EXPECT_EQ(store.daily("2030-01-03"), bytes(5, 99));
  EXPECT_EQ(store.daily("2030-01-08"), bytes(4, 6));
}

TEST(ReplayStore, IgnoresEntriesOfTheDayListItDidNotWrite) {
  MemoryStorage storage;
  // Empty, non-day, repeated and path-like entries are all skipped. What remains is sorted and has
  // no repeats.
  storage.items[DAILY_REPLAY_DAYS_KEY] = "2030-01-02,,junk,2030-01-01,2030-01-02,../save";
  ReplayStore store(storage);
  EXPECT_EQ(store.dailyDays(), (std::vector<std::string>{"2030-01-01", "2030-01-02"}));
  // A listed name that is not a day is never used to build a storage key to read.
  EXPECT_FALSE(store.daily("../save").has_value());
}

}  // namespace
}  // namespace orvalith::testing
