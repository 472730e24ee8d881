/*
 * Exercises the HUD on its own, and the run start through the screen dispatcher, by reading the
 * fake document's pages for text, classes, style widths and write counts. hud.show writes the
 * fields. hud.update rewrites a field only when its part of the change key differs, and writes a
 * bar width only when it changes. Boss state comes from setBoss, which shows or hides the panel by
 * name, and from the enemy at run.bossRef. Toasts stack in the toasts element and are aged by the
 * manual timers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

// The HUD alone.
struct HudTest : ::testing::Test, HudFixture {
  // test must precede run, because run binds to the run test owns and members initialise in
  // declaration order.
  TestRun test;
  orvalith::Run& run = *test.run;

  const FakeElement& page(const char* id) const { return doc.page(id); }
  Node loadout() const { return parseMarkup(page("loadout").html); }

  // A boss in the run's pool, followed by the boss bar.
  Enemy& addBoss(double hp, double maxHp, bool alive = true) {
    Enemy e;
    e.alive = alive;
    e.boss = true;
    e.hp = hp;
    e.maxHp = maxHp;
    run.enemies.push_back(e);
    // bossRef is the boss's index in enemies. The returned reference lasts only until enemies next
    // grows, since push_back may move its elements.
    run.bossRef = static_cast<int>(run.enemies.size()) - 1;
    return run.enemies.back();
  }
};

// A run start through the dispatcher, which also closes the overlay and
// drops the offers of a level-up left open.
struct RunStartTest : ::testing::Test, UiFixture {
  TestRun test;
  orvalith::Run& run = *test.run;

  const FakeElement& page(const char* id) const { return doc.page(id); }
  Node loadout() const { return parseMarkup(page("loadout").html); }
};

TEST_F(RunStartTest, RunStartShowsAFreshHud) {
  // A previous run left everything changed: the new run must not inherit it.
  TestRun old;
  old.run->level = 7;
  old.run->t = 321;
  old.run->kills = 99;
  old.run->gold = 12;
  old.run->addPassive(TrinketId::Armor);
  screens.showHud(*old.run);
  hud.setBoss("King Slime");
  // Two default offers are left open on the old run, and the next showHud must drop them.
  dialogs.showLevelUp(OfferList{{}, 2}, *old.run);

  // Switching runs must reset every shown value to the new run's, not keep the old run's fields.
  screens.showHud(run);

  EXPECT_FALSE(page("hud").hasClass("hidden"));
  EXPECT_EQ(page("lvl").text, "Lv 1");
  EXPECT_EQ(page("timer").text, "10:00");
  EXPECT_FALSE(page("timer").hasClass("danger"));
  EXPECT_EQ(page("kills").text, "0");
  EXPECT_EQ(page("gold").text, "0");
  EXPECT_EQ(page("xp-fill").styleOf("width"), "0%");
  EXPECT_TRUE(page("boss").hasClass("hidden"));
  EXPECT_EQ(overlayClass(), "hidden");
  EXPECT_EQ(page("ui").html, "");
  EXPECT_EQ(dialogs.currentOptions().count, 0);
  EXPECT_TRUE(screens.inRun());

  // A fresh run's loadout is its single starting weapon at level 1.
  const Node slots = loadout();
  ASSERT_EQ(slots.elements().size(), 1u);
  const Node& slot = *slots.elements()[0];
  EXPECT_EQ(slot.tag, "span");
  EXPECT_EQ(slot.attr("class"), "slot");
  EXPECT_EQ(slot.one("img").attr("src"), "icon:blade");
  EXPECT_EQ(slot.one("img").attr("class"), "ic");
  EXPECT_EQ(slot.one("b").textContent(), "1");
}

TEST_F(HudTest, TimerCountsDownAndTurnsToBoss) {
  struct Case {
    double t;
    const char* text;
    bool danger;
  };
  // The timer shows the whole seconds left of 600: t 75.9 leaves 524.1, shown as 8:44. Danger
  // starts at t 570 (569.9 also reads 0:30, without it), and from 600 on the timer reads BOSS.
  const Case cases[] = {
      {0.5, "9:59", false},  {75.9, "8:44", false}, {569.9, "0:30", false}, {570, "0:30", true},
      {599.5, "0:00", true}, {600, "BOSS", true},   {725, "BOSS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    run.t = c.t;
    hud.show(run);
    EXPECT_EQ(page("timer").text, c.text);
    EXPECT_EQ(page("timer").hasClass("danger"), c.danger);
  }
}

TEST_F(HudTest, CountsUseTheLocaleGrouping) {
  run.kills = 12345;
  run.gold = 1234567;
  hud.show(run);
  EXPECT_EQ(page("kills").text, "12,345");
  EXPECT_EQ(page("gold").text, "1,234,567");
}

TEST_F(HudTest, ExperienceFillIsWrittenEveryFrameAndCapped) {
  hud.show(run);
  struct Case {
    double xp, next;
    const char* width;
  };
  // Width is xp over next as a percentage, capped at 100%: 1/3 gives 33.33%, and 9/4 gives 100%.
  const Case cases[] = {{1, 4, "25%"}, {1, 3, "33.33%"}, {4, 4, "100%"}, {9, 4, "100%"}, {0, 4, "0%"}};
  for (const Case& c : cases) {
    run.xp = c.xp;
    run.xpNext = c.next;
    hud.update(run);  // same change key: only the bars are written
    EXPECT_EQ(page("xp-fill").styleOf("width"), c.width) << c.xp << "/" << c.next;
  }
  // Only the bars changed, so the level text keeps the single write made by show.
  EXPECT_EQ(page("lvl").writes, 1);
}

TEST_F(HudTest, BossFillFollowsTheLivingBossOnly) {
  hud.show(run);
  hud.setBoss("King Slime");
  Enemy& boss = addBoss(900, 1800);
  hud.update(run);
  // 900 of 1800 hp gives 50%.
  EXPECT_EQ(page("boss-fill").styleOf("width"), "50%");

  // Overkill leaves hp negative, and the width is clamped at 0%.
  boss.hp = -40;  // overkill on the killing blow
  hud.update(run);
  EXPECT_EQ(page("boss-fill").styleOf("width"), "0%");

  boss.hp = 450;
  boss.alive = false;
  // With the boss dead, or with bossRef set to NO_ENEMY, no new width is worked out, so 450/1800
  // never shows.
  hud.update(run);
  EXPECT_EQ(page("boss-fill").styleOf("width"), "0%") << "a dead boss leaves the fill as it was";

  run.bossRef = NO_ENEMY;
  hud.update(run);
  EXPECT_EQ(page("boss-fill").styleOf("width"), "0%");
}

TEST_F(HudTest, BossPanelShowsAndHidesByName) {
  // setBoss alone shows the panel with a full bar. A new name after a drained boss refills the bar
  // to 100%, and a null or empty name hides the panel.
  hud.setBoss("King Slime");
  EXPECT_FALSE(page("boss").hasClass("hidden"));
  EXPECT_EQ(page("boss-name").text, "King Slime");
  EXPECT_EQ(page("boss-fill").styleOf("width"), "100%");

  addBoss(450, 1800);
  hud.update(run);
  hud.setBoss(nullptr);
  EXPECT_TRUE(page("boss").hasClass("hidden"));

  hud.setBoss("The Hollow Warlord");
  EXPECT_FALSE(page("boss").hasClass("hidden"));
  EXPECT_EQ(page("boss-name").text, "The Hollow Warlord");
  EXPECT_EQ(page("boss-fill").styleOf("width"), "100%");

  hud.setBoss("");
  EXPECT_TRUE(page("boss").hasClass("hidden"));
}

TEST_F(HudTest, RewritesOnlyWhenTheChangeKeyChanges) {
  run.t = 10.2;
  hud.show(run);
  const int timerWrites = page("timer").writes;
  const int loadoutWrites = page("loadout").writes;

  // 10.9 s is still second 10, so the timer's key part is unchanged and only the experience width
  // is written.
  run.t = 10.9;
  run.xp = 2;
  const int before = doc.mutations;
  hud.update(run);
  EXPECT_EQ(doc.mutations - before, 1) << "only the experience fill";
  EXPECT_EQ(page("timer").writes, timerWrites);
  EXPECT_EQ(page("loadout").writes, loadoutWrites);

  // Each part of the key rewrites its own field and leaves the others be.
  struct Change {
    const char* field;
    std::function<void()> apply;
  };
  // Each change touches one key part, and exactly that field must gain one write. Blades added
  // again reaches level 2, and Boots added twice gives one slot at level 2.
  const Change changes[] = {
      {"timer", [&] { run.t = 11.0; }},
      {"kills", [&] { run.kills += 1; }},
      {"gold", [&] { run.gold += 1; }},
      {"lvl", [&] { run.level += 1; }},
      {"loadout", [&] { run.addWeapon(WeaponId::Blades); }},  // level 2 of the same weapon
      {"loadout", [&] { run.addPassive(TrinketId::Boots); }},
      {"loadout", [&] { run.addPassive(TrinketId::Boots); }},
  };
  const char* fields[] = {"timer", "kills", "gold", "lvl", "loadout"};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.field);
    std::map<std::string, int> writes;
    for (const char* f : fields) writes[f] = page(f).writes;
    change.apply();
    hud.update(run);
    for (const char* f : fields) {
      EXPECT_EQ(page(f).writes - writes[f], std::string(f) == change.field ? 1 : 0) << f;
    }
  }
  EXPECT_EQ(page("lvl").text, "Lv 2");
  // 11 s elapsed leaves 589 s, which reads 9:49.
  EXPECT_EQ(page("timer").text, "9:49");
  EXPECT_EQ(page("kills").text, "1");
  EXPECT_EQ(page("gold").text, "1");
  const Node slots = loadout();
  ASSERT_EQ(slots.elements().size(), 2u);
  EXPECT_EQ(slots.elements()[0]->one("b").textContent(), "2");
  EXPECT_EQ(slots.elements()[1]->one("b").textContent(), "2");
}

TEST_F(HudTest, BarWidthsAreWrittenOnlyWhenTheyChange) {
  hud.show(run);
  hud.setBoss("King Slime");
  addBoss(900, 1800);
  run.xp = 1;
  run.xpNext = 4;
  hud.update(run);

  const int before = doc.mutations;
  // Nothing changed since the last update, so not a single mutation is expected.
  hud.update(run);
  EXPECT_EQ(doc.mutations, before);

  // A new boss refills the bar, so the same width as before must be written
  // again.
  hud.setBoss("The Hollow Warlord");
  // setBoss put the fill back to 100%, so update must write 50% again although it equals the last
  // width computed.
  hud.update(run);
  EXPECT_EQ(page("boss-fill").styleOf("width"), "50%");
}

TEST_F(HudTest, TrinketSlotsFollowAllWeapons) {
  hud.show(run);
  run.addPassive(TrinketId::Might);
  run.addWeapon(WeaponId::Knives);  // gained after the trinket
  run.addWeapon(WeaponId::Blades);
  run.addPassive(TrinketId::Armor);
  hud.update(run);

  struct Slot {
    const char* cls;
    const char* icon;
    const char* level;
  };
  // Weapons come before trinkets whatever the order they were gained in, each group in its own
  // gain order, and trinket slots add class p.
  const Slot expected[] = {
      {"slot", "icon:blade", "2"},
      {"slot", "icon:knife", "1"},
      {"slot p", "icon:might", "1"},
      {"slot p", "icon:armor", "1"},
  };
  const Node slots = loadout();
  ASSERT_EQ(slots.elements().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Node& s = *slots.elements()[i];
    EXPECT_EQ(s.attr("class"), expected[i].cls) << i;
    EXPECT_EQ(s.one("img").attr("src"), expected[i].icon) << i;
    EXPECT_EQ(s.one("b").textContent(), expected[i].level) << i;
  }
}

TEST_F(HudTest, ToastStackKeepsTheThreeNewest) {
  const ElementId stack = doc.byId("toasts");
  hud.toast("one", "gold");
  const ElementId first = doc.el(stack).children.at(0);
  // The three later toasts are all shown 1 s after the first.
  timers.advance(1000);
  hud.toast("two");
  hud.toast("three");
  hud.toast("four");  // the oldest goes at once

  const std::vector<ElementId> shown = doc.el(stack).children;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(parseMarkup(doc.el(shown[0]).html).textContent(), "two");
  EXPECT_EQ(parseMarkup(doc.el(shown[2]).html).textContent(), "four");
  EXPECT_TRUE(doc.el(first).detached);

  // The pushed-out toast's own timers still run, harmlessly.
  timers.advance(1600);  // 2.6 s after the first toast
  // A toast takes the out class 2.6 s after it is shown and leaves the stack by 3.1 s. A toast
  // pushed out early still runs those timers on its detached element.
  EXPECT_TRUE(doc.el(first).hasClass("out"));
  EXPECT_FALSE(doc.el(shown[0]).hasClass("out"));
  timers.advance(1000);  // 2.6 s after the others
  for (ElementId t : shown) EXPECT_TRUE(doc.el(t).hasClass("out"));
  EXPECT_EQ(doc.childCount(stack), 3);
  timers.advance(500);  // 3.1 s after the others
  EXPECT_EQ(doc.childCount(stack), 0);
  EXPECT_TRUE(doc.el(first).released);
}

TEST_F(HudTest, ToastMarkup) {
  hud.toast("An elite has appeared. It carries a chest!", "chest");
  hud.toast("Tom's <b>\"gold\"</b> & more");
  const std::vector<ElementId> shown = doc.page("toasts").children;
  ASSERT_EQ(shown.size(), 2u);
  for (ElementId t : shown) {
    EXPECT_EQ(doc.el(t).tag, "div");
    EXPECT_EQ(doc.el(t).className, "toast");
  }

  const Node withIcon = parseMarkup(doc.el(shown[0]).html);
  ASSERT_EQ(withIcon.elements().size(), 2u);
  EXPECT_EQ(withIcon.elements()[0]->attr("src"), "icon:chest");
  EXPECT_EQ(withIcon.elements()[0]->attr("class"), "ic");
  EXPECT_EQ(withIcon.elements()[1]->tag, "span");

  // Plain text is escaped into a span, and a toast without an icon gets no img.
  EXPECT_EQ(doc.el(shown[1]).html, "<span>Tom's &lt;b&gt;&quot;gold&quot;&lt;/b&gt; &amp; more</span>");
}

}  // namespace
}  // namespace orvalith::testing
