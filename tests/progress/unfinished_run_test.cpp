// The run kept while it is played: it reads back as kept, a damaged item is
// forgotten (but a missing or damaged snapshot only goes without it), and a
// refused write leaves nothing older behind.
#include <gtest/gtest.h>

#include "platform/test/memory_storage.h"
#include "progress/unfinished_run.h"

namespace orvalith {
namespace {

using testing::MemoryStorage;

TEST(UnfinishedRun, ReadsBackAsKeptAndIsForgottenWhenDamaged) {
  MemoryStorage storage;
  UnfinishedRun run{"page-1", "lyra", 125.5, 7, 340, "King Slime", {0x4f, 0x52, 0x56, 0x52, 0, 255}, {9, 0, 200}};
  ASSERT_TRUE(storeUnfinishedRun(storage, run));
  const std::optional<UnfinishedRun> read = loadUnfinishedRun(storage);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->owner, "page-1");
  EXPECT_EQ(read->hero, "lyra");
  EXPECT_EQ(read->t, 125.5);
  EXPECT_EQ(read->level, 7);
  EXPECT_EQ(read->kills, 340);
  EXPECT_EQ(read->boss, "King Slime");
  EXPECT_EQ(read->replay, run.replay);
  EXPECT_EQ(read->snapshot, run.snapshot);
  EXPECT_EQ(unfinishedRunOwner(storage), "page-1");

  // Kept before snapshots were, or with its snapshot damaged: the recording
  // alone brings it back.
  for (const char* withoutSnapshot : {R"({"owner":"p","hero":"kael","t":1,"level":1,"kills":0,"replay":"AQID"})",
                                      R"({"owner":"p","hero":"kael","t":1,"level":1,"kills":0,"replay":"AQID",)"
                                      R"("boss":7,"snapshot":"@@"})"}) {
    SCOPED_TRACE(withoutSnapshot);
    storage.items[UNFINISHED_RUN_KEY] = withoutSnapshot;
    const std::optional<UnfinishedRun> older = loadUnfinishedRun(storage);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->replay, (ReplayBytes{1, 2, 3}));
    EXPECT_TRUE(older->snapshot.empty());
    EXPECT_EQ(older->boss, "");
  }

  for (const char* damaged : {"{", "[]", R"({"owner":"p","hero":"kael","t":1,"level":1,"kills":0,"replay":"@@"})",
                              R"({"owner":"p","hero":"kael","t":"1","level":1,"kills":0,"replay":""})"}) {
    SCOPED_TRACE(damaged);
    storage.items[UNFINISHED_RUN_KEY] = damaged;
    EXPECT_FALSE(loadUnfinishedRun(storage));
    EXPECT_EQ(storage.items.count(UNFINISHED_RUN_KEY), 0u);
  }
  EXPECT_EQ(unfinishedRunOwner(storage), "");
}

TEST(UnfinishedRun, ARefusedWriteLeavesNoOlderRecording) {
  MemoryStorage storage;
  UnfinishedRun run{"page-1", "kael", 5, 1, 3, "", {1, 2, 3}, {4, 5}};
  ASSERT_TRUE(storeUnfinishedRun(storage, run));
  storage.refuseWrites = true;
  run.t = 10;
  EXPECT_FALSE(storeUnfinishedRun(storage, run));
  EXPECT_FALSE(loadUnfinishedRun(storage));
}

}  // namespace
}  // namespace orvalith
