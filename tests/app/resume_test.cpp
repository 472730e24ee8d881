// A run survives a reload or a crash: it is kept in storage while it is
// played, offered on the main menu after a reload, rebuilt exactly from its
// recording, and goes on (paused) as one run whose replay verifies.
#include <gtest/gtest.h>

#include <string>

#include "progress/unfinished_run.h"
#include "sim/digest.h"
#include "replay/replay_player.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/markup_tree.h"

namespace orvalith::testing {
namespace {

// Plays with some input (walking a small square, over the gems that fall
// around the hero) and takes every level-up's second offer.
void play(App& a, double ms) {
  const char* keys[] = {"d", "s", "a", "w"};
  for (double ran = 0; ran < ms; ran += 250) {
    const char* key = keys[static_cast<int>(ran / 1000) % 4];
    a.app->keyDown(key, false);
    a.run(250);
    a.app->keyUp(key);
    if (a.app->screens().dialogs().currentOptions().count > 1) a.app->keyDown("2", false);
  }
}

struct Kept {
  std::uint64_t digest;
  double t, kills, level;
};

Kept keptOnHiding(App& a) {
  a.app->visibilityHidden();  // a reload hides the page first
  const orvalith::Run& run = *a.app->currentRun();
  return {digest(run), run.t, static_cast<double>(run.kills), static_cast<double>(run.level)};
}

TEST(ResumeRun, AReloadedRunIsRebuiltExactlyAndGoesOnAsOneRun) {
  App a(R"({"hero":"lyra","forge":{"power":5,"health":5,"magnet":5,"growth":5},"runs":5})");
  a.click("play");
  play(a, 30000);
  const Kept kept = keptOnHiding(a);
  ASSERT_GT(kept.level, 1) << kept.t << " s, " << kept.kills << " kills";
  ASSERT_FALSE(a.app->currentRun()->over);

  App b(nullptr, a.storage.items);
  const Node menu = parseMarkup(b.doc.page("ui").html);
  const Node& resume = menu.one("[data-act=\"resume-run\"]");
  EXPECT_EQ(resume.one("b").textContent(), "Resume run");
  EXPECT_EQ(resume.one("small").textContent(),
            "Lyra \u00b7 0:" + std::to_string(static_cast<int>(kept.t)) + " \u00b7 Level " +
                std::to_string(static_cast<int>(kept.level)));

  b.click("resume-run");
  EXPECT_NE(b.doc.page("ui").html.find("Restoring\u2026"), std::string::npos);
  b.timers.advance(100);  // the rebuild, before any frame moves the view on
  orvalith::Run* run = b.app->currentRun();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(digest(*run), kept.digest);
  EXPECT_EQ(run->kills, kept.kills);
  EXPECT_TRUE(run->paused);
  EXPECT_NE(b.doc.page("ui").html.find("data-act=\"resume\""), std::string::npos);  // the pause dialog
  EXPECT_FALSE(b.hudHidden());
  EXPECT_EQ(run->cfg.settings, &b.app->save().settings);

  b.click("resume");
  play(b, 5000);
  b.app->keyDown("Escape", false);
  b.click("quit");
  b.run(1000);
  EXPECT_EQ(saveFromJson(b.storage.items.at(SAVE_KEY)).runs, 6);
  EXPECT_FALSE(b.storage.items.count(UNFINISHED_RUN_KEY));

  // Its replay, from the first frame before the reload to the end, reaches
  // the state the run was banked in, through the moment it was kept.
  Replay replay;
  std::string error;
  ASSERT_TRUE(decodeReplay(b.app->lastReplay(), replay, error)) << error;
  ReplayPlayer player(replay);
  while (!player.done() && player.run().t < kept.t) player.playFrame();
  EXPECT_EQ(player.run().kills, kept.kills);
  player.playToEnd();
  EXPECT_EQ(digest(player.run()), replay.digest);
}

TEST(ResumeRun, ARecordingThatDoesNotReachItsKeptStateIsDiscardedWithAToast) {
  App a;
  a.click("play");
  play(a, 6000);
  keptOnHiding(a);
  std::optional<UnfinishedRun> kept = loadUnfinishedRun(a.storage);
  ASSERT_TRUE(kept);
  kept->replay[kept->replay.size() - 1] ^= 1;  // the kept digest's last byte
  storeUnfinishedRun(a.storage, *kept);

  App b(nullptr, a.storage.items);
  b.click("resume-run");
  b.run(100);
  EXPECT_EQ(b.app->currentRun(), nullptr);
  EXPECT_EQ(b.uiClass(), "menu-bg");
  EXPECT_EQ(b.doc.page("ui").html.find("resume-run"), std::string::npos);
  EXPECT_FALSE(b.storage.items.count(UNFINISHED_RUN_KEY));
  ASSERT_FALSE(b.toastTexts().empty());
  EXPECT_NE(b.toastTexts().back().find("could not be brought back"), std::string::npos);
}

TEST(ResumeRun, GivingUpOrStartingAnotherRunDiscardsIt) {
  for (const char* how : {"quit", "play", "daily"}) {
    SCOPED_TRACE(how);
    App a;
    a.click("play");
    play(a, 6000);
    keptOnHiding(a);
    ASSERT_TRUE(a.storage.items.count(UNFINISHED_RUN_KEY));
    App b(nullptr, a.storage.items);
    if (std::string(how) == "quit") {
      a.click("quit");  // from the pause dialog the hiding opened
      EXPECT_FALSE(a.storage.items.count(UNFINISHED_RUN_KEY));
    } else {
      b.click(how);
      EXPECT_FALSE(b.storage.items.count(UNFINISHED_RUN_KEY));
    }
  }
}

TEST(ResumeRun, ARunResumedInAnotherTabIsTheirsAndIsNotBankedTwice) {
  App a;
  a.click("play");
  play(a, 6000);
  keptOnHiding(a);
  App b(nullptr, a.storage.items, 0.25);
  b.click("resume-run");
  b.timers.advance(100);
  ASSERT_NE(b.app->currentRun(), nullptr);

  // The second tab's claim reaches the first through the storage event.
  a.storage.items[UNFINISHED_RUN_KEY] = b.storage.items.at(UNFINISHED_RUN_KEY);
  a.app->storageChanged(UNFINISHED_RUN_KEY);
  EXPECT_EQ(a.app->currentRun(), nullptr);
  EXPECT_NE(a.toastTexts().back().find("resumed in another window"), std::string::npos);
}

}  // namespace
}  // namespace orvalith::testing
