// The save record's stored copy: another writer of the same key, a stored
// text that cannot be read, and a storage that refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/test/memory_storage.h"
#include "progress/save_keeper.h"

namespace orvalith {
using namespace std::string_literals;

namespace {

using testing::MemoryStorage;

std::string withGold(int gold) {
  SaveRecord r = defaultSave();
  r.gold = gold;
  return saveToJson(r);
}

TEST(SaveKeeper, TakesWhatAnotherWriterStoredInPlace) {
  MemoryStorage storage;
  storage.items[SAVE_KEY] = withGold(100);
  SaveKeeper keeper(storage);
  EXPECT_FALSE(keeper.load());
  const Settings* settings = &keeper.record().settings;

  EXPECT_FALSE(keeper.refresh());  // nothing changed
  storage.items[SAVE_KEY] = withGold(250);
  EXPECT_TRUE(keeper.refresh());
  EXPECT_EQ(keeper.record().gold, 250);
  EXPECT_EQ(&keeper.record().settings, settings);  // a run reads it live

  // Its own write is no news to it; gone or refused storage changes nothing.
  keeper.record().gold = 300;
  ASSERT_TRUE(keeper.store());
  EXPECT_FALSE(keeper.refresh());
  storage.items.erase(SAVE_KEY);
  EXPECT_FALSE(keeper.refresh());
  EXPECT_EQ(keeper.record().gold, 300);
}

TEST(SaveKeeper, AnUnreadableSaveIsKeptBeforeAnythingReplacesItAndAnnouncedOnce) {
  const std::string broken = R"({"gold":5000,"heroes":["kael","lyra"],})";  // a trailing comma
  const std::string cutByNul = "{\"gold\":5000}\0{}"s;
  for (const std::string& text : {broken, std::string("null"), std::string("[1,2]"), cutByNul}) {
    SCOPED_TRACE(text);
    MemoryStorage storage;
    storage.items[SAVE_KEY] = text;
    SaveKeeper keeper(storage);
    EXPECT_TRUE(keeper.load());
    EXPECT_EQ(keeper.record().gold, 0);
    EXPECT_EQ(storage.items[UNREADABLE_SAVE_KEY], text);
    EXPECT_EQ(keeper.unreadable(), text);
    EXPECT_EQ(storage.items[SAVE_KEY], text);  // replaced only by a store

    SaveKeeper again(storage);  // the page reloaded before any store
    EXPECT_FALSE(again.load());

    ASSERT_TRUE(keeper.store());
    EXPECT_EQ(storage.items[SAVE_KEY], saveToJson(defaultSave()));
    EXPECT_EQ(storage.items[UNREADABLE_SAVE_KEY], text);
  }
}

TEST(SaveKeeper, AnUnreadableSaveThatCannotBeKeptIsNeverOverwritten) {
  const std::string broken = R"({"gold":5000,)";
  MemoryStorage storage;
  storage.items[SAVE_KEY] = broken;
  storage.refusedPrefix = UNREADABLE_SAVE_KEY;
  SaveKeeper keeper(storage);
  EXPECT_TRUE(keeper.load());
  EXPECT_FALSE(keeper.store());
  EXPECT_EQ(storage.items[SAVE_KEY], broken);

  storage.refusedPrefix.clear();
  ASSERT_TRUE(keeper.store());
  EXPECT_EQ(storage.items[UNREADABLE_SAVE_KEY], broken);
}

TEST(SaveKeeper, AnUnreadableTextFromAnotherWriterIsKeptAndTheRecordStays) {
  MemoryStorage storage;
  storage.items[SAVE_KEY] = withGold(100);
  SaveKeeper keeper(storage);
  keeper.load();
  storage.items[SAVE_KEY] = "{broken";
  EXPECT_FALSE(keeper.refresh());
  EXPECT_EQ(keeper.record().gold, 100);
  EXPECT_EQ(storage.items[UNREADABLE_SAVE_KEY], "{broken");
}

TEST(SaveKeeper, RefusingStorageKeepsTheGameGoing) {
  MemoryStorage storage;
  storage.items[SAVE_KEY] = withGold(100);
  storage.refuseReads = true;
  storage.refuseWrites = true;

  SaveKeeper keeper(storage);
  EXPECT_FALSE(keeper.load());
  SaveRecord& r = keeper.record();
  EXPECT_EQ(r.gold, 0);
  r.gold += 500;
  r.setForgeLevel("power", 1);
  r.heroes.push_back("lyra");
  EXPECT_FALSE(keeper.store());
  EXPECT_EQ(storage.items[SAVE_KEY], withGold(100));
  EXPECT_EQ(r.gold, 500);
  EXPECT_EQ(r.forgeLevel("power"), 1);

  // The next store after storage recovers carries everything.
  storage.refuseReads = false;
  storage.refuseWrites = false;
  ASSERT_TRUE(keeper.store());
  EXPECT_EQ(storage.items.at(SAVE_KEY), saveToJson(r));
}

}  // namespace
}  // namespace orvalith
