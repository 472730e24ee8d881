// Progress that is never lost: a second tab writing the same record, a
// stored save that cannot be read, a storage that refuses, and progress
// moved through a file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "progress/progress_file.h"
#include "progress/save_keeper.h"
#include "tests/app/app_fixture.h"

namespace orvalith::testing {
namespace {

std::string record(const char* json) { return saveToJson(saveFromJson(json)); }
SaveRecord stored(App& a) { return saveFromJson(a.storage.items.at(SAVE_KEY)); }

// Another tab of the same origin writes the record; the storage event
// follows unless the test says otherwise.
void otherTabWrites(App& a, const char* json, bool announce = true) {
  a.storage.items[SAVE_KEY] = record(json);
  if (announce) a.app->storageChanged(SAVE_KEY);
}

TEST(ProgressSafety, EveryChangeIsMadeToTheRecordAnotherTabStoredMeanwhile) {
  // This tab shows 1000 gold; the other tab has bought a Power level (its
  // price, 50, spent) before this tab's change, whose storage event has not
  // arrived yet: the change must still keep the purchase and not refund it.
  const char* otherTab = R"({"gold":950,"forge":{"power":1},"cloud":1})";
  const int health = FORGE_UPGRADES[static_cast<std::size_t>(forgeIndex("health"))].baseCost;
  const int lyra = heroById("lyra").cost;
  const struct {
    const char* change;
    std::function<void(App&)> make;
    std::function<void(const SaveRecord&)> expect;
  } cases[] = {
      {"a Forge purchase", [](App& a) { a.click("forge"), a.click("buy", "health"); },
       [&](const SaveRecord& r) {
         EXPECT_EQ(r.gold, 950 - health);
         EXPECT_EQ(r.forgeLevel("health"), 1);
       }},
      {"a hero unlocked and chosen", [](App& a) { a.click("heroes"), a.click("hero", "lyra"); },
       [&](const SaveRecord& r) {
         EXPECT_EQ(r.gold, 950 - lyra);
         EXPECT_EQ(r.hero, "lyra");
       }},
      {"a setting", [](App& a) { a.click("settings"), a.click("toggle", "music"); },
       [](const SaveRecord& r) {
         EXPECT_EQ(r.gold, 950);
         EXPECT_FALSE(r.settings.music);
       }},
      {"progress reset", [](App& a) { a.click("settings"), a.click("reset"), a.click("reset"); },
       [](const SaveRecord& r) {
         EXPECT_EQ(r.gold, 0);
         EXPECT_EQ(r.forgeLevel("power"), 0);
         EXPECT_EQ(r.extra.json, "\"cloud\":1");  // the latest record's own member stays
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    App a(R"({"gold":1000})");
    otherTabWrites(a, otherTab, false);
    c.make(a);
    const SaveRecord r = stored(a);
    c.expect(r);
    if (r.gold != 0) {
      EXPECT_EQ(r.forgeLevel("power"), 1);
    }
  }
}

TEST(ProgressSafety, ARunBanksIntoWhatTheOtherTabBoughtMeanwhile) {
  App b(R"({"gold":1000})");
  b.click("play");
  b.run(3000);
  otherTabWrites(b, R"({"gold":950,"forge":{"power":1}})");
  b.app->keyDown("Escape", "Escape", false);
  b.click("quit");
  b.run(1000);
  const orvalith::Run& run = *b.app->currentRun();
  const SaveRecord r = stored(b);
  EXPECT_EQ(r.forgeLevel("power"), 1);
  EXPECT_EQ(r.gold, 950 + run.gold + std::floor(run.kills / 20.0) + std::floor(run.t / 60) * 10);
  EXPECT_EQ(r.runs, 1);
}

TEST(ProgressSafety, TheMenusShowWhatAnotherTabStoredAtOnce) {
  App a(R"({"gold":1000})");
  a.click("forge");
  otherTabWrites(a, R"({"gold":4321,"settings":{"music":false}})");
  EXPECT_NE(a.doc.page("ui").html.find("4,321"), std::string::npos);
  EXPECT_FALSE(a.synth.music);
  // A write to another key, or this tab's own write, redraws nothing.
  const int writes = a.storage.writeAttempts;
  a.app->storageChanged("orvalith.replay.last");
  EXPECT_EQ(a.storage.writeAttempts, writes);
}

TEST(ProgressSafety, AnUnreadableSaveIsToldOnceAndCanBeExported) {
  const char* broken = R"({"gold":5000,"heroes":["kael","lyra"],})";
  App a(broken);
  EXPECT_NE(a.doc.page("ui").html.find("Saved progress could not be read"), std::string::npos);
  a.click("export-save");
  ASSERT_EQ(a.files.downloads.size(), 1u);
  const std::string file(a.files.downloads[0].bytes.begin(), a.files.downloads[0].bytes.end());
  EXPECT_EQ(a.files.downloads[0].name, "orvalith-progress-2026-01-01.json");
  EXPECT_NE(file.find(R"("unreadable":"{\"gold\":5000)"), std::string::npos) << file;
  a.click("menu");
  a.click("settings");
  a.click("toggle", "sound");  // the first store keeps the broken text aside
  EXPECT_EQ(a.storage.items.at(UNREADABLE_SAVE_KEY), broken);

  // Reloaded before any store, the text already kept: not told again.
  App reloaded(broken, {{UNREADABLE_SAVE_KEY, broken}});
  EXPECT_EQ(reloaded.uiClass(), "menu-bg");
}

TEST(ProgressSafety, AFullStorageIsToldAndTheNextStoreTriesAgain) {
  App a(R"({"gold":100})");
  a.storage.items["other.app.data"] = std::string(4000, 'x');
  a.storage.capacity = a.storage.used();  // no room for anything more
  a.click("settings");
  a.click("toggle", "music");
  const auto toasts = a.toastTexts();
  ASSERT_FALSE(toasts.empty());
  EXPECT_NE(toasts.back().find("could not be saved"), std::string::npos);
  EXPECT_FALSE(a.app->save().settings.music);  // the game goes on with it

  a.storage.items.erase("other.app.data");
  a.click("toggle", "sound");
  const SaveRecord r = stored(a);
  EXPECT_FALSE(r.settings.music);
  EXPECT_FALSE(r.settings.sound);
}

TEST(ProgressSafety, ProgressMovesThroughAFileAfterAConfirmation) {
  App from(R"({"gold":3210,"forge":{"power":2,"health":1},"heroes":["kael","orin"],"hero":"orin","runs":7})");
  from.click("settings");
  from.click("export-save");
  ASSERT_EQ(from.files.downloads.size(), 1u);
  const std::vector<std::uint8_t> file = from.files.downloads[0].bytes;

  // This device's daily best, its replay and its run not yet on the board
  // go with the record the file replaces; the last run's replay stays.
  App to(R"({"gold":15,"settings":{"fullscreen":true},"daily":{"key":"2026-01-01","best":22}})",
         {{LAST_REPLAY_KEY, "AAAA"},
          {DAILY_REPLAY_DAYS_KEY, "2026-01-01"},
          {std::string(DAILY_REPLAY_PREFIX) + "2026-01-01", "AAAA"},
          {BOARD_KEY, R"({"days":[{"day":"2026-01-01","entry":"","rank":0,"unsent":"1234-ABCD","ticket":"t"}]})"}});
  to.click("settings");
  to.click("import-save");
  EXPECT_EQ(to.files.pickers, 1);
  EXPECT_EQ(to.files.lastAccept, ".json,application/json");
  const std::string before = to.storage.items.at(SAVE_KEY);
  to.app->fileOpened(file);
  const std::string& dialog = to.doc.page("ui").html;
  EXPECT_NE(dialog.find("Your 15 gold, 0 Forge levels and 1 hero on this device will be replaced by the file's 3,210 "
                        "gold, 3 Forge levels and 2 heroes"),
            std::string::npos)
      << dialog;
  EXPECT_EQ(to.storage.items.at(SAVE_KEY), before);  // nothing yet

  to.click("import-confirm");
  SaveRecord expected = from.app->save();
  expected.fullscreen = true;  // the window's own setting stays
  EXPECT_EQ(to.storage.items.at(SAVE_KEY), saveToJson(expected));
  EXPECT_EQ(saveToJson(to.app->save()), saveToJson(expected));
  EXPECT_FALSE(to.storage.items.contains(std::string(DAILY_REPLAY_PREFIX) + "2026-01-01"));
  EXPECT_FALSE(to.storage.items.contains(DAILY_REPLAY_DAYS_KEY));
  EXPECT_TRUE(to.storage.items.contains(LAST_REPLAY_KEY));
  EXPECT_EQ(loadBoardStanding(to.storage).days.at(0).unsent, "");
}

TEST(ProgressSafety, AFileThatIsNotProgressIsRefusedAndChangesNothing) {
  for (const std::string& text : {std::string(R"({"gold":99999})"), std::string("not a save at all")}) {
    SCOPED_TRACE(text);
    App a(R"({"gold":15})");
    a.click("settings");
    a.click("import-save");
    const int writes = a.storage.writeAttempts;
    a.app->fileOpened({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    EXPECT_NE(a.doc.page("ui").html.find("This file is not orvalith progress."), std::string::npos);
    EXPECT_EQ(a.storage.writeAttempts, writes);
    EXPECT_EQ(a.app->save().gold, 15);
    a.app->keyDown("Escape", "Escape", false);  // back to the settings
    EXPECT_NE(a.doc.page("ui").html.find("Export progress"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvalith::testing
