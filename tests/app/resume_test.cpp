// A run survives a reload or a crash: it is kept in storage while it is
// played, offered on the main menu after a reload, brought back exactly from
// its snapshot (or, when that does not reach the kept state, rebuilt from its
// recording), and goes on (paused) as one run whose replay verifies.
#include <gtest/gtest.h>

#include <map>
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
    a.app->keyDown(key, codeForKey(key), false);
    a.run(250);
    a.app->keyUp(key, codeForKey(key));
    if (a.app->screens().dialogs().currentOptions().count > 1) a.app->keyDown("2", "Digit2", false);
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

  b.click("resume-run");  // the snapshot serves at once: no "Restoring…", no timer
  EXPECT_EQ(b.doc.page("ui").html.find("Restoring\u2026"), std::string::npos);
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
  b.app->keyDown("Escape", "Escape", false);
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

TEST(ResumeRun, ARecordingThatDoesNotRebuildIsDiscardedWithAToastAtTheClick) {
  App a;
  a.click("play");
  play(a, 6000);
  keptOnHiding(a);
  const std::optional<UnfinishedRun> good = loadUnfinishedRun(a.storage);
  ASSERT_TRUE(good);
  UnfinishedRun wrongDigest = *good;
  wrongDigest.replay[wrongDigest.replay.size() - 1] ^= 1;  // the kept digest's last byte
  UnfinishedRun undecodable = *good;
  undecodable.replay[0] ^= 1;  // the magic

  for (const UnfinishedRun* kept : {&wrongDigest, &undecodable}) {
    for (const double menuMs : {0.0, 1000.0}) {  // clicked at once, or once rebuilt ahead
      SCOPED_TRACE(std::string(kept == &wrongDigest ? "digest" : "magic") + " after " + std::to_string(menuMs));
      storeUnfinishedRun(a.storage, *kept);
      App b(nullptr, a.storage.items);
      b.run(menuMs);
      EXPECT_TRUE(b.toastTexts().empty());  // nothing said before the player asks
      EXPECT_NE(b.doc.page("ui").html.find("resume-run"), std::string::npos);

      b.click("resume-run");
      b.run(100);
      EXPECT_EQ(b.app->currentRun(), nullptr);
      EXPECT_EQ(b.uiClass(), "menu-bg");
      EXPECT_EQ(b.doc.page("ui").html.find("resume-run"), std::string::npos);
      EXPECT_FALSE(b.storage.items.count(UNFINISHED_RUN_KEY));
      ASSERT_FALSE(b.toastTexts().empty());
      EXPECT_NE(b.toastTexts().back().find("could not be brought back"), std::string::npos);
    }
  }
}

// The state a page resumed and the recording it wrote back at once.
struct Resumed {
  std::uint64_t digest;
  double t, kills, level;
  bool paused;
  ReplayBytes recording;
};

Resumed resumed(App& b) {
  const orvalith::Run* run = b.app->currentRun();
  if (!run) return {};
  const std::optional<UnfinishedRun> kept = loadUnfinishedRun(b.storage);
  return {digest(*run),
          run->t,
          static_cast<double>(run->kills),
          static_cast<double>(run->level),
          run->paused,
          kept ? kept->replay : ReplayBytes{}};
}

// The storage of a page that kept a run, with the kept item changed.
std::map<std::string, std::string, std::less<>> withKept(const App& a, const UnfinishedRun& item) {
  MemoryStorage changed;
  storeUnfinishedRun(changed, item);
  std::map<std::string, std::string, std::less<>> items = a.storage.items;
  items[UNFINISHED_RUN_KEY] = changed.items.at(UNFINISHED_RUN_KEY);
  return items;
}

TEST(ResumeRun, ASnapshotThatDoesNotReachTheKeptStateFallsBackToTheRecording) {
  App a(R"({"hero":"lyra","forge":{"power":5,"health":5,"magnet":5,"growth":5},"runs":5})");
  a.click("play");
  play(a, 10000);
  keptOnHiding(a);
  const std::optional<UnfinishedRun> earlier = loadUnfinishedRun(a.storage);
  a.click("resume");
  play(a, 10000);
  const Kept kept = keptOnHiding(a);
  const std::optional<UnfinishedRun> good = loadUnfinishedRun(a.storage);
  ASSERT_TRUE(earlier && good && !good->snapshot.empty());

  // What the snapshot brings back, and the recording it goes on with.
  App fromSnapshot(nullptr, a.storage.items);
  fromSnapshot.click("resume-run");
  ASSERT_NE(fromSnapshot.app->currentRun(), nullptr);
  const ReplayBytes recording = loadUnfinishedRun(fromSnapshot.storage)->replay;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> snapshot;
  };
  std::vector<std::uint8_t> damaged = good->snapshot;
  damaged[damaged.size() / 2] ^= 0x40;
  const std::vector<Case> cases = {
      {"damaged", damaged},
      {"of an earlier moment of the run", earlier->snapshot},
      {"none (kept before snapshots were)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnfinishedRun item = *good;
    item.snapshot = c.snapshot;
    App b(nullptr, withKept(a, item));
    b.click("resume-run");
    EXPECT_NE(b.doc.page("ui").html.find("Restoring\u2026"), std::string::npos);
    b.timers.advance(100);  // the rebuild
    const Resumed r = resumed(b);
    EXPECT_EQ(r.digest, kept.digest);
    EXPECT_TRUE(r.paused);
    EXPECT_TRUE(r.recording == recording);  // the same one run either way
    EXPECT_TRUE(b.toastTexts().empty());
  }
}

TEST(ResumeRun, TheBossBarShowsTheBossKeptWithTheRun) {
  App a;
  a.click("play");
  play(a, 3000);
  keptOnHiding(a);
  for (const char* boss : {"King Slime", ""}) {
    SCOPED_TRACE(boss);
    UnfinishedRun item = *loadUnfinishedRun(a.storage);
    item.boss = boss;
    App b(nullptr, withKept(a, item));
    b.click("resume-run");
    ASSERT_NE(b.app->currentRun(), nullptr);
    EXPECT_EQ(b.doc.page("boss").hasClass("hidden"), *boss == '\0');
    if (*boss != '\0') {
      EXPECT_EQ(b.doc.page("boss-name").text, boss);
    }
  }
}


TEST(ResumeRun, TheMenuRebuildsTheRunAheadOfTheClickToTheSameStateAsFromScratch) {
  App a(R"({"hero":"lyra","forge":{"power":5,"health":5,"magnet":5,"growth":5},"runs":5})");
  a.click("play");
  play(a, 30000);
  const Kept kept = keptOnHiding(a);

  App scratch(nullptr, a.storage.items);
  scratch.click("resume-run");
  scratch.timers.advance(100);
  const Resumed fromScratch = resumed(scratch);
  ASSERT_EQ(fromScratch.digest, kept.digest);

  App ahead(nullptr, a.storage.items);
  ahead.run(1000);  // the menu's frames
  // Rebuilt out of sight and out of earshot.
  EXPECT_EQ(ahead.app->currentRun(), nullptr);
  EXPECT_EQ(ahead.uiClass(), "menu-bg");
  EXPECT_TRUE(ahead.toastTexts().empty());
  EXPECT_EQ(ahead.synth.sounds, 0);

  ahead.click("resume-run");  // on at once: no "Restoring…", no timer
  EXPECT_EQ(ahead.doc.page("ui").html.find("Restoring\u2026"), std::string::npos);
  const Resumed fromAhead = resumed(ahead);
  EXPECT_EQ(fromAhead.digest, kept.digest);
  EXPECT_EQ(fromAhead.t, kept.t);
  EXPECT_EQ(fromAhead.kills, kept.kills);
  EXPECT_EQ(fromAhead.level, kept.level);
  EXPECT_TRUE(fromAhead.paused);
  EXPECT_NE(ahead.doc.page("ui").html.find("data-act=\"resume\""), std::string::npos);  // the pause dialog
  // The same recording goes on, so the replay is the same one run.
  EXPECT_FALSE(fromAhead.recording.empty());
  EXPECT_TRUE(fromAhead.recording == fromScratch.recording);
}

TEST(ResumeRun, ARecordingReplacedBeforeTheClickIsRebuiltFromTheStoredBytes) {
  for (const bool told : {true, false}) {  // by the storage event, or not yet
    SCOPED_TRACE(told);
    App a;
    a.click("play");
    play(a, 6000);
    keptOnHiding(a);
    App b(nullptr, a.storage.items, 0.25);
    b.run(500);  // the older recording, rebuilt ahead

    a.click("resume");
    play(a, 6000);
    const Kept newer = keptOnHiding(a);
    b.storage.items[UNFINISHED_RUN_KEY] = a.storage.items.at(UNFINISHED_RUN_KEY);
    if (told) {
      b.app->storageChanged(UNFINISHED_RUN_KEY);
      b.run(500);
    }
    b.click("resume-run");
    b.timers.advance(100);
    const Resumed r = resumed(b);
    EXPECT_EQ(r.digest, newer.digest);
    EXPECT_EQ(r.t, newer.t);
  }
}

TEST(ResumeRun, StartingAnotherRunDropsTheRebuildWithNothingOfItLeaking) {
  App a;
  a.click("play");
  play(a, 40000);  // more frames than one menu frame rebuilds
  keptOnHiding(a);
  std::map<std::string, std::string, std::less<>> withoutKept = a.storage.items;
  withoutKept.erase(UNFINISHED_RUN_KEY);

  // The same page without a kept run plays the same new run.
  App fresh(nullptr, withoutKept);
  App b(nullptr, a.storage.items);
  for (App* page : {&fresh, &b}) {
    page->run(1);  // one frame: b's run partly rebuilt
    page->click("play");
    play(*page, 10000);
    keptOnHiding(*page);
  }
  EXPECT_EQ(digest(*b.app->currentRun()), digest(*fresh.app->currentRun()));
  EXPECT_EQ(b.toastTexts(), fresh.toastTexts());
  EXPECT_EQ(b.synth.sounds, fresh.synth.sounds);
  EXPECT_GT(b.synth.sounds, 0);
  EXPECT_TRUE(loadUnfinishedRun(b.storage)->replay == loadUnfinishedRun(fresh.storage)->replay);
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
