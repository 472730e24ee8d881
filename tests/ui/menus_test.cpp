/*
 * Checks the menu screens (main menu, how to play, forge, heroes, shop and settings) by driving
 * UiFixture's screens and menus. Each check parses the page markup from ui() into a Node tree and
 * compares structure, texts, classes and attributes. Tests set fields on the fixture's save before
 * a screen is shown and read them after an action. Effects are observed through synth.played
 * sounds, act.log persist entries and env fullscreen requests. Actions come either from click on
 * an element picked by selector, or from screens.handle with an action and argument, which also
 * reaches actions that no button on the screen offers.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

using Strings = std::vector<std::string>;

struct MenusTest : ::testing::Test, UiFixture {
  // Texts of every match, in document order.
  Strings texts(const std::string& selector) const {
    Strings out;
    // The tree is kept as a named value because all returns pointers into it, which the loop then
    // reads.
    const Node tree = ui();
    for (const Node* n : tree.all(selector)) out.push_back(n->textContent());
    return out;
  }
};

TEST_F(MenusTest, MainMenuLayout) {
  save.hero = "lyra";
  save.gold = 12345;
  screens.showMenu();
  // Showing the menu also sets the overlay class, hides the hud page and bumps the fake ui page's
  // scroll counter once.
  EXPECT_EQ(overlayClass(), "menu-bg");
  EXPECT_TRUE(doc.page("hud").hasClass("hidden"));
  EXPECT_EQ(doc.page("ui").scrolls, 1);

  // Kept named for the whole test because screen, parts and the references below all point into
  // this tree.
  const Node tree = ui();
  const Node& screen = tree.one("div.screen.menu");
  const std::vector<const Node*> parts = screen.elements();
  // ASSERT stops the test here so the fixed indexes below never read past the end.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0]->hasClass("topbar"));
  EXPECT_TRUE(parts[1]->hasClass("menu-main"));
  EXPECT_EQ(parts[2]->attr("class"), "promise");
  EXPECT_EQ(parts[2]->textContent(), "Free to play. Fair to play. No ads, ever.");

  const Node& brandLink = parts[0]->one("a.brand");
  // The link's text runs across its bold child, which the next line checks alone.
  EXPECT_EQ(brandLink.textContent(), "a quorla game");
  EXPECT_EQ(brandLink.one("b").textContent(), "quorla");
  EXPECT_EQ(brandLink.attr("href"), "https://quorla.com");
  EXPECT_EQ(brandLink.attr("target"), "_blank");
  EXPECT_EQ(brandLink.attr("rel"), "noopener");
  // Gold 12345 is shown with a thousands separator; the child step takes only the span placed
  // directly in the gold pill.
  EXPECT_EQ(parts[0]->one("div.pill.gold > span").textContent(), "12,345");
  EXPECT_EQ(parts[0]->one("div.pill.gold > img.ic").attr("src"), "icon:gold");

  const Node& main = *parts[1];
  EXPECT_EQ(main.one("h1.logo").textContent(), "orvalith");
  EXPECT_EQ(main.one("p.tag").textContent(), "Forge your blades. Survive the horde.");
  EXPECT_EQ(main.one(".hero-stage img.hero-big").attr("src"), "portrait:lyra");
  EXPECT_EQ(main.one(".hero-stage img.hero-big").attr("alt"), "Lyra");
  EXPECT_EQ(main.one(".hero-stage .hero-name").textContent(), "Lyra the Ranger");
  EXPECT_EQ(main.one(".hero-name span").textContent(), "the Ranger");

  Strings order;
  // Buttons in document order as "class|data-act", so this pins both their order and their
  // styling.
  for (const Node* b : main.all("button")) order.push_back(b->attr("class") + "|" + b->attr("data-act"));
  EXPECT_EQ(order, (Strings{"btn big primary|play", "btn daily|daily", "btn ghost board-open|board", "btn|forge",
                            "btn|heroes", "btn|shop",
                            "btn|how", "btn ghost small|watch", "btn ghost small|import-replay",
                            "btn ghost small|runs", "btn ghost small|settings"}));
  Strings grid;
  // Only buttons placed directly in the grid. textContent skips the icon img, so each entry is the
  // icon's src, a space, then the label.
  for (const Node* b : main.all(".menu-grid > button")) {
    grid.push_back(b->one("img.ic").attr("src") + " " + b->textContent());
  }
  EXPECT_EQ(grid, (Strings{"icon:might Forge", "icon:armor Heroes", "icon:gold Shop", "icon:haste How to play"}));
  EXPECT_EQ(main.one("button.btn.big.primary").textContent(), "Play");
  EXPECT_EQ(main.one("button.daily > b").textContent(), "Daily run");
}

TEST_F(MenusTest, UnknownSavedHeroShowsTheFirst) {
  save.hero = "nobody";
  screens.showMenu();
  // An unknown saved hero falls back to the first hero's portrait.
  EXPECT_EQ(ui().one("img.hero-big").attr("src"), "portrait:kael");
}

TEST_F(MenusTest, StatsLine) {
  screens.showMenu();
  // A fresh save shows zero time, kills and wins.
  EXPECT_EQ(texts("p.stats"), Strings{"Best: 0:00 survived \u00b7 0 defeated \u00b7 0 wins"});

  struct Case {
    double wins;
    const char* tail;
  };
  // The best time of 75.9 seconds shows as 1:15, with the fraction dropped, and 12345 kills get a
  // separator; one win is singular and two are plural.
  for (const Case& c : {Case{1, "1 win"}, Case{2, "2 wins"}}) {
    save.wins = c.wins;
    save.best.time = 75.9;
    save.best.kills = 12345;
    screens.showMenu();
    EXPECT_EQ(texts("p.stats"), Strings{std::string("Best: 1:15 survived \u00b7 12,345 defeated \u00b7 ") + c.tail});
  }
}

TEST_F(MenusTest, DailyButtonNamesTodaysBestOnlyForToday) {
  save.daily.key = "2025-12-31";
  save.daily.best = 4901;
  screens.showMenu();
  // The saved daily key is not TODAY, so the button shows the generic line instead of a best
  // score.
  EXPECT_EQ(texts("button.daily small"), (Strings{"Same run for everyone today", "No Forge upgrades"}));

  save.daily.key = TODAY;
  screens.showMenu();
  // With the key equal to TODAY, the stored best of 4901 is shown as "4,901".
  EXPECT_EQ(texts("button.daily small"), (Strings{"Today's best: 4,901", "No Forge upgrades"}));
}

TEST_F(MenusTest, PanelScreensHaveBackAndGold) {
  save.gold = 75;
  // An array of std::function lets one loop drive four different show calls with the same checks.
  const std::function<void()> shows[] = {[&] { menus.showHow(); }, [&] { menus.showForge(); },
                                         [&] { menus.showHeroes(); }, [&] { menus.showShop(); }};
  for (const auto& show : shows) {
    show();
    // Panel screens from the menus set no overlay class.
    EXPECT_EQ(overlayClass(), "");
    const Node tree = ui();
    const Node& bar = tree.one(".screen.panel-screen > .topbar");
    const Node& back = bar.one("button");
    EXPECT_EQ(back.attr("class"), "btn ghost small");
    EXPECT_EQ(back.attr("data-act"), "menu");
    EXPECT_EQ(back.textContent(), "\u2190 Back");
    // 75 gold shows without a separator.
    EXPECT_EQ(bar.one(".pill.gold span").textContent(), "75");
  }
}

TEST_F(MenusTest, HowToPlayAndShopTexts) {
  menus.showHow();
  EXPECT_EQ(texts("h2"), Strings{"How to play"});
  // The child steps keep these to headings placed directly in each how-to card.
  EXPECT_EQ(texts(".how > .card > h3"), (Strings{"Move", "Grow", "Survive 10 minutes", "Forge"}));
  EXPECT_EQ(texts(".how > .card > p")[2],
            "Elites carry chests. The King Slime arrives at 5:00. At 10:00 the Hollow Warlord comes for you. Beat it "
            "to win.");
  EXPECT_EQ(ui().one("button.btn.big.primary").attr("data-act"), "play");

  menus.showShop();
  EXPECT_EQ(texts(".list.shop > .card > h3"),
            (Strings{"Kael: Ember Knight", "Lyra: Moon Ranger", "Frost blades", "Golden trail"}));
  EXPECT_EQ(texts(".list.shop > .card > p"), (Strings{"Hero outfit", "Hero outfit", "Blade design", "Effect"}));
  // Strings(4, ...) builds four copies, one per shop card.
  EXPECT_EQ(texts(".card > span.soon"), Strings(4, "Coming soon"));
  // No element in the shop carries a data-act, so nothing there can be triggered.
  EXPECT_TRUE(ui().all(".list.shop [data-act]").empty());
}

TEST_F(MenusTest, ForgeCards) {
  save.gold = 139;
  save.setForgeLevel("power", 5);
  save.setForgeLevel("health", 2);
  menus.showForge();
  const Node tree = ui();
  const std::vector<const Node*> cards = tree.all(".list > .card.forge-card");
  // Cards follow the forge list order, which the indexes below rely on.
  ASSERT_EQ(cards.size(), static_cast<std::size_t>(FORGE_COUNT));

  const Node& power = *cards[0];
  EXPECT_EQ(power.one("h3").textContent(), "Tempered Steel");
  EXPECT_EQ(power.one("p").textContent(), "+6% damage per level");
  // Power at level 5 shows five pips, all lit, so the upgrade is maxed and its button is disabled.
  EXPECT_EQ(power.all(".pips > i").size(), 5u);
  EXPECT_EQ(power.all(".pips > i.on").size(), 5u);
  const Node& maxed = power.one("button");
  EXPECT_EQ(maxed.attr("class"), "btn ghost buy");
  EXPECT_TRUE(maxed.has("disabled"));
  EXPECT_EQ(maxed.textContent(), "Maxed");
  EXPECT_EQ(maxed.attr("data-arg"), "power");

  const Node& health = *cards[1];
  EXPECT_EQ(health.all(".pips > i").size(), 5u);
  EXPECT_EQ(health.all(".pips > i.on").size(), 2u);
  const Node& buy = health.one("button");
  EXPECT_EQ(buy.attr("class"), "btn primary buy");
  EXPECT_EQ(buy.textContent(), "140");  // 40 + 50 x 2
  EXPECT_EQ(buy.one("img").attr("class"), "ic sm");
  // 139 gold is one short of the 140 price, so the buy button is disabled.
  EXPECT_TRUE(buy.has("disabled"));

  const Node& magnet = *cards[3];  // 40 gold, affordable
  EXPECT_FALSE(magnet.one("button").has("disabled"));
  EXPECT_EQ(magnet.one("button").textContent(), "40");

  const Node& revive = *cards[6];
  // Revive has a single pip, so it is a one-level upgrade priced at 900.
  EXPECT_EQ(revive.all(".pips > i").size(), 1u);
  EXPECT_EQ(revive.one("button").textContent(), "900");
}

TEST_F(MenusTest, BuyingWithExactGoldLeavesNothing) {
  save.gold = 140;
  save.setForgeLevel("health", 2);
  menus.showForge();
  // The click spends exactly the 140 the health upgrade costs at level 2.
  click("button[data-arg=health]");

  EXPECT_EQ(save.gold, 0);
  EXPECT_EQ(save.forgeLevel("health"), 3);
  // A purchase plays the ui sound, then the buy sound, and persists once.
  EXPECT_EQ(soundNames(synth.played), (Strings{"ui", "buy"}));
  EXPECT_EQ(act.log, Strings{"persist"});
  // Redrawn from the new values.
  const Node tree = ui();
  EXPECT_EQ(tree.one(".pill.gold span").textContent(), "0");
  // With 0 gold every buy button is disabled, so both counts are equal.
  EXPECT_EQ(tree.all("button.buy").size(), tree.all("button.buy[disabled]").size());
  // Index 1 is the health card, now at level 3.
  EXPECT_EQ(tree.all(".card.forge-card")[1]->all(".pips > i.on").size(), 3u);
}

TEST_F(MenusTest, ImpossiblePurchasesChangeNothing) {
  save.gold = 139;
  save.setForgeLevel("health", 2);
  save.setForgeLevel("revive", 1);
  menus.showForge();
  // Health costs 140 against 139 gold, revive is at its only level, and "nothing" names no
  // upgrade; each attempt plays only the ui sound.
  for (const char* id : {"health", "revive", "nothing"}) screens.handle("buy", id);
  EXPECT_EQ(save.gold, 139);
  EXPECT_EQ(save.forgeLevel("health"), 2);
  EXPECT_EQ(soundNames(synth.played), (Strings{"ui", "ui", "ui"}));
  EXPECT_TRUE(act.log.empty());
}

TEST_F(MenusTest, HeroCards) {
  save.gold = 599;
  save.heroes = {"kael", "lyra"};
  save.hero = "lyra";
  menus.showHeroes();
  EXPECT_EQ(texts("h2"), Strings{"Heroes"});
  const Node tree = ui();
  // The heroes screen has no big Play button, unlike the how-to screen.
  EXPECT_TRUE(tree.all(".screen button.btn.big").empty()) << "no Play button";
  const std::vector<const Node*> cards = tree.all(".list > .card.hero-card");
  ASSERT_EQ(cards.size(), 4u);

  const Node& kael = *cards[0];
  EXPECT_FALSE(kael.hasClass("sel"));
  // The first element of a card is its portrait, whose alt is empty.
  EXPECT_EQ(kael.elements()[0]->attr("src"), "portrait:kael");
  EXPECT_EQ(kael.elements()[0]->attr("alt"), "");
  EXPECT_EQ(kael.one("h3").textContent(), "Kael the Blade-smith");
  EXPECT_EQ(kael.one("p").textContent(), "Starts with Forged Blades. Balanced and sturdy.");
  // The two spaces around the weapon come from the icon img in between, which textContent skips.
  EXPECT_EQ(kael.one("p.mini").textContent(), "Health 100 \u00b7 Speed 150 \u00b7  Forged Blades");
  EXPECT_EQ(kael.one("p.mini img").attr("src"), "icon:blade");
  EXPECT_EQ(kael.one("p.mini img").attr("class"), "ic sm");
  const Node& select = kael.one("button");
  EXPECT_EQ(select.attr("class"), "btn primary");
  EXPECT_EQ(select.attr("data-act"), "hero");
  EXPECT_EQ(select.attr("data-arg"), "kael");
  EXPECT_FALSE(select.has("disabled"));
  EXPECT_EQ(select.textContent(), "Select");

  const Node& lyra = *cards[1];
  EXPECT_TRUE(lyra.hasClass("sel"));
  const Node& selected = lyra.one("button");
  EXPECT_EQ(selected.attr("class"), "btn ghost");
  EXPECT_TRUE(selected.has("disabled"));
  // The selected hero's button has no action at all, not only a disabled one.
  EXPECT_FALSE(selected.has("data-act"));
  EXPECT_EQ(selected.textContent(), "Selected");

  // Orin costs 600 against 599 gold.
  const Node& orin = cards[2]->one("button");  // 600: one gold short
  EXPECT_EQ(orin.textContent(), "Unlock 600");
  EXPECT_EQ(orin.one("img").attr("src"), "icon:gold");
  EXPECT_TRUE(orin.has("disabled"));
  EXPECT_EQ(cards[3]->one("p.mini").textContent(), "Health 140 \u00b7 Speed 138 \u00b7  Boomerang Axe");
}

TEST_F(MenusTest, UnlockingSelectsAndSelectingOwnedIsFree) {
  save.gold = 300;
  menus.showHeroes();
  // Lyra costs the whole 300, is added to the owned heroes and becomes the selection at once.
  click("button[data-arg=lyra]");
  EXPECT_EQ(save.gold, 0);
  EXPECT_EQ(save.heroes, (Strings{"kael", "lyra"}));
  EXPECT_EQ(save.hero, "lyra");
  EXPECT_EQ(soundNames(synth.played), (Strings{"ui", "buy"}));
  EXPECT_EQ(act.log, Strings{"persist"});
  EXPECT_TRUE(ui().one("button[data-arg=kael]").attr("class") == "btn primary");
  // Index 1 is lyra's card, now marked as selected.
  EXPECT_TRUE(ui().all(".card")[1]->hasClass("sel"));

  synth.played.clear();
  click("button[data-arg=kael]");
  EXPECT_EQ(save.gold, 0);
  EXPECT_EQ(save.hero, "kael");
  EXPECT_EQ(save.heroes.size(), 2u);
  // Selecting an owned hero costs nothing and plays only the ui sound.
  EXPECT_EQ(soundNames(synth.played), Strings{"ui"});
  EXPECT_TRUE(ui().all(".card")[0]->hasClass("sel"));

  // Unaffordable: nothing, not even the selection.
  screens.handle("hero", "orin");
  EXPECT_EQ(save.hero, "kael");
  // Two persists, one from the unlock and one from selecting kael; the unaffordable orin adds
  // none.
  EXPECT_EQ(act.log.size(), 2u);
}

TEST_F(MenusTest, SettingsScreen) {
  save.settings.music = false;
  menus.showSettings(false);
  EXPECT_EQ(overlayClass(), "");
  const Node tree = ui();
  const Node& screen = tree.one("div.screen");
  // Settings opened outside a run are a plain panel screen without the modal class.
  EXPECT_EQ(screen.attr("class"), "screen panel-screen");
  const Node& bar = screen.one(".topbar");
  // Outside the heroes and forge, the settings topbar holds only the back button.
  ASSERT_EQ(bar.elements().size(), 1u) << "no gold pill";
  EXPECT_EQ(bar.one("button").attr("data-act"), "menu");
  EXPECT_EQ(screen.one("h2").textContent(), "Settings");

  Strings toggles;
  for (const Node* t : tree.all(".list > button.toggle")) {
    toggles.push_back(t->attr("class") + "|" + t->attr("data-act") + "|" + t->attr("data-arg") + "|" +
                      t->one("span").textContent() + "|" + std::to_string(t->all("i").size()));
  }
  // Each toggle is "class|data-act|data-arg|label|icon count"; "on" follows the saved setting, so
  // music is off here. Fullscreen uses its own action and has no argument.
  EXPECT_EQ(toggles, (Strings{"toggle on|toggle|sound|Sound effects|1", "toggle|toggle|music|Music|1",
                              "toggle on|toggle|shake|Screen shake|1", "toggle on|toggle|numbers|Damage numbers|1",
                              "toggle|toggle|flashes|Fewer flashes|1",
                              "toggle on|toggle|focus-pause|Pause when in the background|1",
                              "toggle|fullscreen||Fullscreen|1"}));
  // Index 1 is the second p.sub; one takes the first match of p.sub.small as the footer.
  EXPECT_EQ(tree.all("p.sub")[1]->textContent(),
            "Progress is saved on this device. quorla accounts with cloud saves are coming.");
  const Node& reset = tree.one("button[data-act=reset]");
  EXPECT_EQ(reset.attr("class"), "btn ghost small danger");
  EXPECT_EQ(reset.textContent(), "Reset progress");

  const Node& footer = tree.one("p.sub.small");
  EXPECT_EQ(footer.textContent(), "orvalith 0.1.0 \u00b7 Privacy \u00b7 Terms");
  const std::vector<const Node*> links = footer.all("a");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->attr("href"), "https://quorla.com/privacy/");
  EXPECT_EQ(links[1]->attr("href"), "https://quorla.com/terms/");
  for (const Node* a : links) {
    EXPECT_EQ(a->attr("target"), "_blank");
    EXPECT_EQ(a->attr("rel"), "noopener");
    EXPECT_EQ(a->attr("data-act"), "link") << "reached by keys and pads like the buttons";
  }
}

TEST_F(MenusTest, TogglesFlipStoreAndRedraw) {
  menus.showSettings(false);
  click("button[data-arg=shake]");
  // Shake starts on, so one click turns it off, persists and redraws without "on".
  EXPECT_FALSE(save.settings.shake);
  EXPECT_EQ(act.log, Strings{"persist"});
  EXPECT_FALSE(ui().one("button[data-arg=shake]").hasClass("on"));
  click("button[data-arg=shake]");
  EXPECT_TRUE(save.settings.shake);
  EXPECT_TRUE(ui().one("button[data-arg=shake]").hasClass("on"));
}

TEST_F(MenusTest, FullscreenSwitchStoresAndAsksThePlatformAndIsHiddenWithoutIt) {
  for (const bool inRun : {false, true}) {
    // SCOPED_TRACE labels failures with the mode being checked.
    SCOPED_TRACE(inRun);
    save.fullscreen = false;
    env.fullscreenRequests.clear();
    act.log.clear();
    menus.showSettings(inRun);
    click("button[data-act=fullscreen]");
    EXPECT_TRUE(save.fullscreen);
    // Each switch both stores the flag and sends the new state to the platform, in click order.
    EXPECT_EQ(env.fullscreenRequests, std::vector<bool>{true});
    EXPECT_EQ(act.log, Strings{"persist"});
    EXPECT_TRUE(ui().one("button[data-act=fullscreen]").hasClass("on"));
    // The redraw keeps the in-run mode the settings were opened with.
    EXPECT_EQ(menus.inRun(), inRun) << "redrawn in the same mode";
    click("button[data-act=fullscreen]");
    EXPECT_FALSE(save.fullscreen);
    EXPECT_EQ(env.fullscreenRequests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ui().one("button[data-act=fullscreen]").hasClass("on"));
  }

  // A page without the Fullscreen API: no switch, and a forged action does
  // nothing.
  env.fullscreenApi = false;
  env.fullscreenRequests.clear();
  act.log.clear();
  menus.showSettings(false);
  EXPECT_TRUE(ui().all("[data-act=fullscreen]").empty());
  // Without the API the fullscreen switch is dropped, leaving six toggles.
  EXPECT_EQ(ui().all(".list > button.toggle").size(), 6u);
  screens.handle("fullscreen", "");
  EXPECT_FALSE(save.fullscreen);
  EXPECT_TRUE(env.fullscreenRequests.empty());
  EXPECT_TRUE(act.log.empty());
}

TEST_F(MenusTest, ResetNeedsTwoTapsInARow) {
  save.gold = 500;
  save.heroes = {"kael", "brann"};
  save.hero = "brann";
  save.setForgeLevel("greed", 3);
  save.wins = 4;
  save.settings.sound = false;
  // The address is taken before the reset, so the check below shows a holder of the old pointer
  // seeing the default values.
  const Settings* liveSettings = &save.settings;  // as a run holds it

  menus.showSettings(false);
  click("button[data-act=reset]");
  EXPECT_TRUE(menus.resetArmed());
  // The first tap only arms the reset and changes its label; nothing is erased or persisted.
  EXPECT_EQ(ui().one("button[data-act=reset]").textContent(), "Tap again to erase gold, forge and heroes");
  EXPECT_EQ(save.gold, 500);
  EXPECT_TRUE(act.log.empty());

  // A toggle in between disarms it and restores the text.
  click("button[data-arg=numbers]");
  EXPECT_FALSE(menus.resetArmed());
  EXPECT_EQ(ui().one("button[data-act=reset]").textContent(), "Reset progress");
  click("button[data-act=reset]");
  // Disarming means the next tap starts over, so two more taps in a row are needed.
  EXPECT_EQ(save.gold, 500) << "the first tap after the toggle only arms again";

  click("button[data-act=reset]");
  EXPECT_FALSE(menus.resetArmed());
  // Comparing JSON forms checks the whole save against the defaults at once.
  EXPECT_EQ(saveToJson(save), saveToJson(defaultSave()));
  EXPECT_TRUE(liveSettings->sound);
  // The first persist comes from the numbers toggle, the second from the reset itself.
  EXPECT_EQ(act.log, (Strings{"persist", "persist"}));
  EXPECT_EQ(overlayClass(), "menu-bg");
  const Node tree = ui();
  EXPECT_EQ(tree.one(".pill.gold span").textContent(), "0");
  // After the reset the main menu shows 0 gold and falls back to the first hero.
  EXPECT_EQ(tree.one("img.hero-big").attr("src"), "portrait:kael");

  // Keys and pads press, they do not tap.
  menus.showSettings(false);
  screens.keyDown("Tab");
  screens.handle("reset", "");
  // After a key press the armed label says "Press" rather than "Tap".
  EXPECT_EQ(ui().one("button[data-act=reset]").textContent(), "Press again to erase gold, forge and heroes");
}

TEST_F(MenusTest, InRunSettingsReturnToPause) {
  dialogs.showPause();
  // Settings opened from the pause dialog stay in the run and keep the modal overlay.
  click("button[data-act=pause-settings]");
  EXPECT_EQ(overlayClass(), "modal");
  EXPECT_TRUE(screens.inRun());
  const auto check = [&] {
    const Node tree = ui();
    EXPECT_EQ(tree.one("div.screen").attr("class"), "screen panel-screen modal-screen");
    EXPECT_EQ(tree.one(".topbar button").attr("data-act"), "back-pause");
    EXPECT_TRUE(tree.all("[data-act=reset]").empty());
    // In a run the reset button and the storage note are left out, leaving two p.sub lines.
    EXPECT_EQ(tree.all("p.sub").size(), 2u) << "only the controls' hint and the version line";
  };
  check();

  click("button[data-arg=music]");  // redrawn in place, still in the run
  EXPECT_FALSE(save.settings.music);
  EXPECT_EQ(overlayClass(), "modal");
  check();

  // The back button here carries back-pause, so it returns to the pause dialog instead of the main
  // menu.
  click(".topbar button");
  EXPECT_EQ(ui().one("h2").textContent(), "Paused");
  EXPECT_EQ(overlayClass(), "modal");
}

// The Forge or the board opened from the results stand over the ended run's
// frozen world: they dim and blur it as a dialog does. Over the menus'
// meadow they do not.
TEST_F(MenusTest, ScreensOverAnEndedRunDimTheWorld) {
  screens.showResults(RunResults{});
  menus.showForge();
  // Forge and board opened after results keep the modal overlay, as the comment above describes.
  EXPECT_EQ(overlayClass(), "modal");
  menus.showBoard(BoardView{});
  EXPECT_EQ(overlayClass(), "modal");
  screens.showMenu();
  menus.showForge();
  // After returning to the menu, the same forge screen sets no overlay class.
  EXPECT_EQ(overlayClass(), "");
}

}  // namespace
}  // namespace orvalith::testing
