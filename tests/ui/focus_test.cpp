// The focus of every screen and dialog, driven by keys as the page delivers
// them: where it starts, how it moves, what Enter, Space and Escape press,
// and where it stays when a screen is redrawn.
#include <gtest/gtest.h>

#include "progress/run_rewards.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

using Strings = std::vector<std::string>;

constexpr UpgradeOffer GOLD{OfferKind::Gold, 0, "gold", 0, "Gold pouch", "+25 gold", "gold", false};
constexpr UpgradeOffer HEAL{OfferKind::Heal, 0, "heal", 0, "Roast chicken", "Heal 30 health", "heal", false};

OfferList goldAndHeal() {
  OfferList out;
  out.items[0] = GOLD;
  out.items[1] = HEAL;
  out.count = 2;
  return out;
}

// A keyboard player's screens: the keys are in use from the start, so the
// ring shows the focus throughout (until a pointer press).
struct FocusTest : ::testing::Test, UiFixture {
  TestRun test;

  FocusTest() { screens.overlay().focus().keysInUse(); }

  // The element of #ui marked by the ring as "act" or "act:arg"; "" when
  // none is.
  std::string focused() const {
    const FakeElement& root = doc.page("ui");
    if (root.markClass != "focus") return "<no focus class>";
    const Node tree = ui();
    const std::vector<const Node*> actions = tree.all("[data-act]");
    if (root.markedAction < 0 || root.markedAction >= static_cast<int>(actions.size())) return "";
    const Node& n = *actions[static_cast<std::size_t>(root.markedAction)];
    std::string shown = n.attr("data-act");
    if (n.has("data-arg")) shown += ':' + n.attr("data-arg");
    return shown;
  }
  // Each key in turn, as pressed once; Shift+Tab is written "S-Tab".
  void keys(std::initializer_list<std::string_view> list) {
    for (std::string_view k : list) {
      const bool shift = k == "S-Tab";
      EXPECT_TRUE(screens.keyDown(shift ? "Tab" : k, shift)) << k;
    }
  }
  // The focus after each press of key, starting from the one on show.
  Strings walk(std::string_view key, bool shift, int presses) {
    Strings out{focused()};
    for (int i = 0; i < presses; ++i) {
      screens.keyDown(key, shift);
      out.push_back(focused());
    }
    return out;
  }
};

// Every screen: its first action has the focus when it opens, and Escape
// does what the screen's own back action does (or nothing where there is
// none: the main menu, the level-up choice).
TEST_F(FocusTest, EveryScreenOpensOnItsFirstActionAndEscapeGoesBack) {
  struct Case {
    const char* screen;
    std::function<void()> open;
    const char* first;
    Strings escapeLog;        // what the app controller is asked for
    const char* afterEscape;  // the overlay's classes then
  };
  const Case cases[] = {
      {"main menu", [&] { screens.showMenu(); }, "play", {}, "menu-bg"},
      {"how to play", [&] { menus.showHow(); }, "menu", {"menu"}, ""},
      {"forge", [&] { menus.showForge(); }, "menu", {"menu"}, ""},
      {"heroes", [&] { menus.showHeroes(); }, "menu", {"menu"}, ""},
      {"shop", [&] { menus.showShop(); }, "menu", {"menu"}, ""},
      {"settings", [&] { menus.showSettings(false); }, "menu", {"menu"}, ""},
      {"runs", [&] { menus.showRuns({{PastRun{}}, {true}}); }, "menu", {"menu"}, ""},
      {"settings in a run", [&] { menus.showSettings(true); }, "back-pause", {}, "modal"},
      {"level-up", [&] { dialogs.showLevelUp(goldAndHeal(), *test.run); }, "choose:0", {}, "modal pop"},
      {"pause", [&] { dialogs.showPause(); }, "resume", {"resume"}, "hidden"},
      {"results", [&] { screens.showResults(RunResults{}); }, "play", {"menu"}, "modal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    screens.showHud(*test.run);  // a closed overlay between cases
    act.log.clear();
    c.open();
    EXPECT_TRUE(screens.showing());
    EXPECT_EQ(focused(), c.first);
    EXPECT_TRUE(screens.keyDown("Escape"));
    EXPECT_EQ(act.log, c.escapeLog);
    EXPECT_EQ(overlayClass(), c.afterEscape);
  }
  // Back from the in-run settings is the pause dialog again, on Resume.
  menus.showSettings(true);
  screens.keyDown("Escape");
  EXPECT_TRUE(ui().one("[data-act=resume]").has("data-act"));
  EXPECT_EQ(focused(), "resume");
}

TEST_F(FocusTest, TabAndArrowsMoveInReadingOrderAndWrap) {
  screens.showMenu();
  // The maker's link in the top bar comes first in reading order; the menu
  // opens past it, on Play.
  const Strings order{"play", "daily",      "board",         "forge", "heroes",   "shop",
                      "how",  "watch:last", "import-replay", "runs",  "settings", "link", "play"};
  const int steps = static_cast<int>(order.size()) - 1;
  EXPECT_EQ(walk("Tab", false, steps), order);
  for (const char* key : {"ArrowDown", "ArrowRight"}) EXPECT_EQ(walk(key, false, steps), order) << key;
  const Strings back(order.rbegin(), order.rend());
  EXPECT_EQ(walk("Tab", true, steps), back);
  for (const char* key : {"ArrowUp", "ArrowLeft"}) EXPECT_EQ(walk(key, false, steps), back) << key;
  EXPECT_TRUE(doc.page("ui").markFocus) << "a moved focus takes the input focus";
  EXPECT_TRUE(synth.played.empty()) << "moving presses nothing";
  EXPECT_TRUE(act.log.empty());
}

// The arrows follow the screen as laid out: in the main menu's grid Down
// goes to the action below and Right to the one beside; Up and Down wrap
// from the edge, Left and Right stop there; Tab keeps the reading order.
TEST_F(FocusTest, ArrowsMoveToTheNearestActionOnTheScreenAsLaidOut) {
  screens.showMenu();
  // The menu at 1280 x 800: Play, Daily with Today's board beside it, the
  // 2 x 2 grid, then the replay buttons, Runs and Settings in one row.
  std::vector<LayoutBox> layout = {
      {16, 14, 130, 24},
      {398, 364, 484, 62}, {398, 438, 350, 61}, {758, 438, 124, 61}, {398, 511, 237, 48},
      {645, 511, 237, 48}, {398, 569, 237, 48}, {645, 569, 237, 48}, {398, 629, 114, 38},
      {522, 629, 114, 38}, {646, 629, 114, 38}, {770, 629, 112, 38},
  };
  doc.layOut("ui", layout);
  struct Step {
    const char* key;
    const char* to;
  };
  const Step steps[] = {
      {"ArrowDown", "daily"},    {"ArrowDown", "forge"},   {"ArrowRight", "heroes"},  {"ArrowRight", "heroes"},
      {"ArrowDown", "how"},      {"ArrowLeft", "shop"},    {"ArrowDown", "watch:last"},
      {"ArrowUp", "shop"},       {"ArrowRight", "how"},    {"ArrowDown", "runs"},     {"ArrowLeft", "import-replay"},
      {"ArrowDown", "link"},     {"ArrowDown", "play"},    {"ArrowUp", "link"},       {"S-Tab", "settings"},
      {"Tab", "link"},           {"Tab", "play"},          {"S-Tab", "link"},         {"S-Tab", "settings"},
      {"ArrowUp", "how"},        {"ArrowUp", "heroes"},
      {"ArrowUp", "board"},      {"ArrowLeft", "daily"},
  };
  for (const Step& step : steps) {
    keys({step.key});
    EXPECT_EQ(focused(), step.to) << step.key;
  }

  // An action that is not laid out (hidden) is passed over.
  layout[2] = {};
  doc.layOut("ui", layout);
  keys({"ArrowUp"});
  EXPECT_EQ(focused(), "play");
  keys({"ArrowDown"});
  EXPECT_EQ(focused(), "board");
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedActionLikeAClick) {
  screens.showMenu();
  keys({"Tab", "Tab", "Tab", "Enter"});  // Forge
  EXPECT_EQ(ui().one("h2").textContent(), "The Forge");
  EXPECT_EQ(focused(), "menu");
  EXPECT_EQ(soundNames(synth.played), Strings{"ui"});
  EXPECT_EQ(synth.unlocks, 1) << "a key press is a user gesture: the audio may start";
  keys({" "});
  EXPECT_EQ(act.log, Strings{"menu"});

  // Back on the menu, the focus is on the button that opened the Forge.
  screens.showMenu();
  EXPECT_EQ(focused(), "forge");
  keys({"Enter"});
  EXPECT_EQ(ui().one("h2").textContent(), "The Forge");

  // A menu shown after the overlay was closed (a run) opens on Play.
  screens.showHud(*test.run);
  screens.showMenu();
  keys({"Enter"});
  EXPECT_EQ(act.log, (Strings{"menu", "start:normal"}));
}

// Disabled actions take the focus, so their price can be read, but Enter
// presses nothing: no sound, no purchase.
TEST_F(FocusTest, ADisabledActionIsFocusedButNotPressed) {
  menus.showForge();  // no gold: every purchase is disabled
  keys({"Tab", "Enter", " "});
  EXPECT_EQ(focused(), "buy:power");
  EXPECT_TRUE(synth.played.empty());
  EXPECT_EQ(save.forgeLevel("power"), 0);
}

TEST_F(FocusTest, ARedrawKeepsTheFocusedAction) {
  save.gold = 100;
  menus.showForge();
  keys({"Tab", "Tab", "Enter"});  // Iron Heart, 40 gold
  EXPECT_EQ(save.forgeLevel("health"), 1);
  EXPECT_EQ(focused(), "buy:health");
  EXPECT_TRUE(doc.page("ui").markFocus);
  keys({"Enter"});  // 90 gold: no longer affordable, still focused
  EXPECT_EQ(save.gold, 60);
  EXPECT_TRUE(ui().one("[data-arg=health]").has("disabled"));
  EXPECT_EQ(focused(), "buy:health");

  // A toggle redraws the settings on the same switch.
  menus.showSettings(false);
  keys({"Tab", "Tab", "Tab", "Enter"});  // past the effects' volume
  EXPECT_FALSE(save.settings.music);
  EXPECT_EQ(focused(), "toggle:music");

  // The hero just selected loses its button: the focus stays at its place.
  save.gold = 0;
  save.heroes = {"kael", "lyra"};
  menus.showHeroes();
  keys({"Tab", "Enter"});
  EXPECT_EQ(save.hero, "lyra");
  EXPECT_EQ(focused(), "hero:kael");
}

TEST_F(FocusTest, AnotherScreenStartsAtItsFirstAction) {
  screens.showResults(RunResults{});
  keys({"Tab", "Enter"});  // Forge from the results
  EXPECT_EQ(focused(), "menu");

  // The menu after a daily run's results, which also offered the daily run.
  RunResults daily;
  daily.daily = true;
  screens.showResults(daily);
  EXPECT_EQ(focused(), "daily");
  keys({"Escape"});
  screens.showMenu();  // what the app controller does for "menu"
  EXPECT_EQ(focused(), "play");

  // A further level-up raised by the choice is a new choice.
  act.onChoose = [&](int) { dialogs.showLevelUp(goldAndHeal(), *test.run); };
  dialogs.showLevelUp(goldAndHeal(), *test.run);
  keys({"Tab", "Enter"});
  EXPECT_EQ(act.log.back(), "choose:1");
  EXPECT_EQ(overlayClass(), "modal pop");
  EXPECT_EQ(focused(), "choose:0");
}

// The ring shows only while keys or a pad are in use: a pointer press hides
// it, the next key shows it where the focus is (moving nothing), and a click
// moves the focus without showing it or taking the input focus.
TEST_F(FocusTest, TheRingShowsOnlyFromAKeyUntilThePointerIsUsed) {
  const auto model = [&] { return screens.focus().focused()->act + ":" + screens.focus().focused()->arg; };
  screens.pointerPressed();
  save.gold = 100;
  menus.showForge();
  EXPECT_EQ(focused(), "");
  EXPECT_EQ(model(), "menu:");
  EXPECT_FALSE(doc.page("ui").markFocus);
  for (const char* key : {"Tab", "ArrowDown"}) {
    SCOPED_TRACE(key);
    screens.pointerPressed();
    EXPECT_EQ(focused(), "");
    keys({key});
    EXPECT_EQ(focused(), "menu") << "the first key only shows the ring";
    EXPECT_TRUE(doc.page("ui").markFocus);
  }
  keys({"Tab"});
  EXPECT_EQ(focused(), "buy:power");

  screens.pointerPressed();
  click("[data-arg=speed]");
  EXPECT_EQ(save.forgeLevel("speed"), 1);
  EXPECT_EQ(focused(), "");
  EXPECT_EQ(model(), "buy:speed");
  EXPECT_FALSE(doc.page("ui").markFocus);
  keys({"Tab"});
  EXPECT_EQ(focused(), "buy:speed");
  keys({"Tab"});
  EXPECT_EQ(focused(), "buy:magnet");
  // The next screen opens with the ring while the keys are in use.
  keys({"Escape"});
  screens.showMenu();
  EXPECT_EQ(focused(), "play");
}

TEST_F(FocusTest, KeysWithoutAScreenAndHeldRepeatsAreLeftAlone) {
  screens.showHud(*test.run);
  EXPECT_FALSE(screens.showing());
  for (const char* key : {"Tab", "ArrowLeft", "Enter", " ", "Escape"}) EXPECT_FALSE(screens.keyDown(key)) << key;
  EXPECT_FALSE(screens.navigate(Nav::Activate));

  // Holding Escape over the pause dialog must not resume it and pause again.
  dialogs.showPause();
  EXPECT_TRUE(screens.keyDown("Escape", false, true));
  EXPECT_TRUE(screens.keyDown("Enter", false, true));
  EXPECT_TRUE(act.log.empty());
  EXPECT_EQ(overlayClass(), "modal");
  // Other keys are the controls' business, screen or not.
  EXPECT_FALSE(screens.keyDown("w"));
}

TEST(ReadActions, TakesDataActElementsOnly) {
  const std::vector<ScreenAction> got = readActions(
      "<p>data-act=&quot;fake&quot; <!-- <b data-act=\"hidden\"> --></p>"
      "<button class=\"btn disabled-look\" data-act=\"buy\" data-arg=\"a&amp;b &quot;c&quot;\">x</button>"
      "<div class=\"card\"><button data-arg=\"lyra\" data-act='hero' disabled>y</button></div>"
      "<button disabled>Selected</button><a data-act=\"menu\"/>");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].act, "buy");
  EXPECT_EQ(got[0].arg, "a&b \"c\"");
  EXPECT_FALSE(got[0].disabled);
  EXPECT_EQ(got[1].act, "hero");
  EXPECT_EQ(got[1].arg, "lyra");
  EXPECT_TRUE(got[1].disabled);
  EXPECT_EQ(got[2].act, "menu");
  EXPECT_EQ(got[2].arg, "");
}

}  // namespace
}  // namespace orvalith::testing
