/*
 * Drives the dialog layer through the shared UI fixture and reads back the markup it writes into
 * the overlay, parsed as a tree. It covers three screens: the level-up choice, the pause dialog
 * and the results screen. Offers are constant UpgradeOffer values, packed by offers() into an
 * OfferList and shown with dialogs.showLevelUp. Choices come back through a click, screens.keyDown
 * or screens.handle, and are checked in act.log, in synth and in the overlay's class. A level-up
 * takes number keys only while it is the top dialog.
 */
#include <gtest/gtest.h>

#include "progress/run_rewards.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

using Strings = std::vector<std::string>;

// Gold and heal are fillers: their option titles carry no badge element.
constexpr UpgradeOffer GOLD{OfferKind::Gold, 0, "gold", 0, "Gold pouch", "+25 gold", "gold", false};
constexpr UpgradeOffer HEAL{OfferKind::Heal, 0, "heal", 0, "Roast chicken", "Heal 30 health", "heal", false};
// The one offer here with the final flag set; its option shows the "New" badge and the knife icon.
constexpr UpgradeOffer NEW_KNIVES{OfferKind::Weapon, 1, "knives", 1, "Throwing Knives", "1 knife at the nearest foe",
                                  "knife", true};
constexpr UpgradeOffer BLADES_3{OfferKind::Weapon, 0, "blades", 3, "Forged Blades", "Wider orbit, +30% damage",
                                "blade", false};

// Copies the offers into items in the order given, raising count for each, so option i of the
// dialog is the i-th offer here.
OfferList offers(std::initializer_list<UpgradeOffer> list) {
  OfferList out;
  for (const UpgradeOffer& o : list) out.items[static_cast<std::size_t>(out.count++)] = o;
  return out;
}

// test must be declared before run: members initialise in declaration order, and run binds to the
// run that test owns.
struct DialogsTest : ::testing::Test, UiFixture {
  TestRun test;
  orvalith::Run& run = *test.run;

  // Each option's h3 text joins the name and the badge with a space, so a filler reads as its name
  // plus a trailing space.
  Strings optionTitles() const {
    Strings out;
    const Node tree = ui();
    for (const Node* h : tree.all("button.opt h3")) out.push_back(h->textContent());
    return out;
  }
};

// Each card's data-arg is the 0-based index while its kbd shows the 1-based key, so the second
// card carries data-arg "1" and key "2".
TEST_F(DialogsTest, LevelUpOptions) {
  run.level = 4;
  dialogs.showLevelUp(offers({NEW_KNIVES, BLADES_3, GOLD}), run);
  EXPECT_EQ(overlayClass(), "modal pop");
  const Node tree = ui();
  const Node& screen = tree.one("div.screen");
  EXPECT_EQ(screen.attr("class"), "screen modal-screen levelup");
  EXPECT_EQ(screen.one("h2").textContent(), "Level 4!");
  EXPECT_EQ(screen.one("p.sub").textContent(), "Choose one");

  const std::vector<const Node*> options = screen.all(".list > button");
  ASSERT_EQ(options.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Node& o = *options[i];
    EXPECT_EQ(o.attr("class"), "card opt");
    EXPECT_EQ(o.attr("data-act"), "choose");
    EXPECT_EQ(o.attr("data-arg"), std::to_string(i));
    const std::vector<const Node*> parts = o.elements();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->tag, "img");
    EXPECT_EQ(parts[0]->attr("class"), "ic lg");
    EXPECT_EQ(parts[1]->tag, "div");
    EXPECT_EQ(parts[2]->tag, "kbd");
    EXPECT_EQ(parts[2]->textContent(), std::to_string(i + 1));
  }
  EXPECT_EQ(options[0]->one("img").attr("src"), "icon:knife");
  EXPECT_EQ(options[0]->one("h3 > em").textContent(), "New");
  EXPECT_EQ(options[1]->one("h3 > span").textContent(), "Lv 3");
  EXPECT_TRUE(options[2]->one("h3").elements().empty()) << "fillers carry no badge";
  EXPECT_EQ(optionTitles(), (Strings{"Throwing Knives New", "Forged Blades Lv 3", "Gold pouch "}));
  EXPECT_EQ(options[1]->one("p").textContent(), "Wider orbit, +30% damage");
}

// Markup characters in an offer's name and text must come back verbatim through textContent, and
// no b element may be created from them.
TEST_F(DialogsTest, OfferTextsAreEscaped) {
  UpgradeOffer odd = GOLD;
  odd.name = "<b>Tom's</b> & \"Jerry\"";
  odd.text = "a > b";
  dialogs.showLevelUp(offers({odd}), run);
  EXPECT_EQ(optionTitles(), Strings{"<b>Tom's</b> & \"Jerry\" "});
  EXPECT_EQ(ui().one("button.opt p").textContent(), "a > b");
  EXPECT_TRUE(ui().all("button.opt h3 b").empty());
}

// With two offers only "1" and "2" choose; "3", "0" and "12" are refused with no sound or action.
// An accepted key sends choose with the 0-based index, plays the ui sound and hides the overlay,
// but unlike a click it leaves audio locked.
TEST_F(DialogsTest, NumberKeysPickOnlyOffersOnShow) {
  dialogs.showLevelUp(offers({GOLD, HEAL}), run);
  EXPECT_EQ(optionTitles(), (Strings{"Gold pouch ", "Roast chicken "}));
  EXPECT_FALSE(screens.keyDown("3"));
  EXPECT_FALSE(screens.keyDown("0"));
  EXPECT_FALSE(screens.keyDown("12"));
  EXPECT_TRUE(synth.played.empty());
  EXPECT_TRUE(act.log.empty());

  EXPECT_TRUE(screens.keyDown("2"));
  EXPECT_EQ(act.log, Strings{"choose:1"});
  EXPECT_EQ(soundNames(synth.played), Strings{"ui"});
  EXPECT_EQ(synth.unlocks, 0) << "a key press does not unlock audio";
  EXPECT_EQ(overlayClass(), "hidden");
}

TEST_F(DialogsTest, ChoiceKeepsTheDialogWhileLevelsArePending) {
  // Two levels at once: every list of the series is titled with the level reached.
  run.level = 4;
  dialogs.showLevelUp(offers({NEW_KNIVES, BLADES_3, GOLD}), run);
  int pending = 1;
  act.onChoose = [&](int) {
    // The run applies the choice and, with a level still pending, raises the
    // next list before choose returns. An identical list is still a new one.
    if (pending-- > 0) dialogs.showLevelUp(offers({NEW_KNIVES, BLADES_3, GOLD}), run);
  };

  // A click chooses and unlocks audio; the next list arrives before choose returns, so the overlay
  // stays open on three options.
  click("button[data-arg=\"1\"]");
  EXPECT_EQ(synth.unlocks, 1);
  EXPECT_EQ(act.log, Strings{"choose:1"});
  EXPECT_EQ(overlayClass(), "modal pop");
  EXPECT_EQ(ui().one("h2").textContent(), "Level 4!");
  EXPECT_EQ(dialogs.currentOptions().count, 3);

  // The second choice raises nothing, so the dialog closes, the ui page is emptied and the offers
  // are dropped.
  click("button[data-arg=\"0\"]");
  EXPECT_EQ(act.log, (Strings{"choose:1", "choose:0"}));
  EXPECT_EQ(overlayClass(), "hidden");
  EXPECT_EQ(doc.page("ui").html, "");
  EXPECT_EQ(dialogs.currentOptions().count, 0);

  // Nothing on show: a stray choose only plays its sound.
  screens.handle("choose", "0");
  EXPECT_EQ(act.log.size(), 2u);
}

// Each cover opens another screen over a shown level-up, after which keys 1 to 3 must all be
// refused.
TEST_F(DialogsTest, NumberKeysAreDeadBehindOtherDialogs) {
  const std::function<void()> covers[] = {
      [&] { dialogs.showPause(); },
      [&] {
        dialogs.showPause();
        click("button[data-act=pause-settings]");
      },
      [&] { screens.showResults(RunResults{}); },
      [&] { screens.showMenu(); },
  };
  for (const auto& cover : covers) {
    dialogs.showLevelUp(offers({GOLD, HEAL, NEW_KNIVES}), run);
    cover();
    // Sounds made by the cover itself are cleared so only the key presses are judged.
    synth.played.clear();
    for (const char* key : {"1", "2", "3"}) EXPECT_FALSE(screens.keyDown(key));
    EXPECT_TRUE(synth.played.empty());
    EXPECT_TRUE(act.log.empty());
  }
}

// Pause uses the plain modal class, without the pop a level-up gets, and lists its three buttons
// in this order.
TEST_F(DialogsTest, PauseDialog) {
  dialogs.showPause();
  EXPECT_EQ(overlayClass(), "modal");
  const Node tree = ui();
  EXPECT_EQ(tree.one("div.screen").attr("class"), "screen modal-screen");
  EXPECT_EQ(tree.one("h2").textContent(), "Paused");
  Strings buttons;
  for (const Node* b : tree.all(".screen > button")) {
    buttons.push_back(b->attr("class") + "|" + b->attr("data-act") + "|" + b->textContent());
  }
  EXPECT_EQ(buttons, (Strings{"btn big primary|resume|Resume", "btn|pause-settings|Settings",
                              "btn ghost danger|quit|Give up this run"}));
}

// A defeat shown over a running HUD hides the HUD and leaves inRun false.
TEST_F(DialogsTest, ResultsOfANormalDefeat) {
  screens.showHud(run);
  RunResults r;
  r.time = 75.9;
  r.kills = 12345;
  r.level = 9;
  r.gold = 1234;
  r.bonus = 260;
  screens.showResults(r);

  EXPECT_EQ(overlayClass(), "modal");
  EXPECT_TRUE(doc.page("hud").hasClass("hidden"));
  EXPECT_FALSE(screens.inRun());
  const Node tree = ui();
  const Node& screen = tree.one("div.screen");
  EXPECT_EQ(screen.attr("class"), "screen modal-screen results");
  EXPECT_EQ(screen.one("h2").textContent(), "Defeated");
  EXPECT_EQ(screen.all("p")[0]->textContent(), "The horde got you this time.");

  Strings cells;
  for (const Node* c : screen.all(".res-grid > div")) {
    cells.push_back(c->one("small").textContent() + "=" + c->one("b").textContent());
  }
  // 75.9 s reads 1:15, and the gold cell sums found gold and the bonus: 1234 + 260 gives 1,494,
  // grouped for the locale.
  EXPECT_EQ(cells, (Strings{"Survived=1:15", "Level=9", "Defeated=12,345", "Gold=1,494"}));
  EXPECT_EQ(screen.one(".res-grid b img").attr("class"), "ic sm");
  EXPECT_EQ(screen.one("p.sub.small").textContent(), "1234 found + 260 run bonus. Gold is saved for the Forge.");
  EXPECT_EQ(tree.all("div.screen > p").size(), 2u) << "no daily line";

  // The run's report comes last, after the ways on.
  const std::vector<const Node*> tail = screen.elements();
  EXPECT_TRUE(tail.back()->hasClass("report"));
  // Counting back from the report: the last but two is Play again, and the last but one the row
  // holding Forge and Menu.
  const Node& again = *tail[tail.size() - 3];
  EXPECT_EQ(again.attr("class"), "btn big primary");
  EXPECT_EQ(again.attr("data-act"), "play");
  EXPECT_EQ(again.textContent(), "Play again");
  const Node& row = *tail[tail.size() - 2];
  EXPECT_EQ(row.attr("class"), "row");
  Strings rowButtons;
  for (const Node* b : row.elements()) {
    rowButtons.push_back(b->attr("class") + "|" + b->attr("data-act") + "|" + b->textContent());
  }
  EXPECT_EQ(rowButtons, (Strings{"btn|forge|Forge", "btn|menu|Menu"}));
  EXPECT_EQ(row.one("img").attr("src"), "icon:might");
}

// A won daily run gains the win class, and 612.4 s is shown capped at 10:00. A final sub paragraph
// gives the daily score, marked (new!) only while dailyBest is set. The big button offers the
// daily run in place of play.
TEST_F(DialogsTest, ResultsOfADailyVictory) {
  RunResults r;
  r.win = true;
  r.time = 612.4;
  r.newBest = true;
  r.daily = true;
  r.dailyBest = true;
  r.dailyScore = 4901;
  screens.showResults(r);
  const Node tree = ui();
  const Node& screen = tree.one("div.screen");
  EXPECT_EQ(screen.attr("class"), "screen modal-screen results win");
  EXPECT_EQ(screen.one("h2").textContent(), "Victory!");
  EXPECT_EQ(screen.all("p")[0]->textContent(), "The Hollow Warlord has fallen. New best!");
  EXPECT_EQ(screen.all("p")[0]->one("b").textContent(), "New best!");
  EXPECT_EQ(screen.one(".res-grid b").textContent(), "10:00");
  const Node& daily = *tree.all("div.screen > p").back();
  EXPECT_EQ(daily.attr("class"), "sub");
  EXPECT_EQ(daily.textContent(), "Daily run score best today: 4,901 (new!)");
  EXPECT_EQ(daily.one("b").textContent(), "4,901");
  EXPECT_EQ(screen.one("button.big").attr("data-act"), "daily");

  r.dailyBest = false;
  screens.showResults(r);
  EXPECT_EQ(ui().all("div.screen > p").back()->textContent(), "Daily run score best today: 4,901");
}

}  // namespace
}  // namespace orvalith::testing
