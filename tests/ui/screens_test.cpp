#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/markup.h"

namespace orvalith::testing {
namespace {

using Strings = std::vector<std::string>;

TEST(Markup, EscapeReplacesOnlyTheFourSpecials) {
  EXPECT_EQ(escapeHtml("<a href=\"x\">Tom & 'Jerry'</a>"), "&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt;");
  EXPECT_EQ(escapeHtml("&amp;"), "&amp;amp;");
  EXPECT_EQ(escapeHtml("Kael \u00b7 \u2190"), "Kael \u00b7 \u2190");
}

TEST(Markup, FormatTime) {
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},      {59.99, "0:59"},    {60, "1:00"},    {75, "1:15"},   {75.9, "1:15"},
      {600, "10:00"},   {3599.9, "59:59"},  {6000, "100:00"}, {-3, "0:00"},
      // a damaged save's best time: nothing beyond the cap, which nothing
      // converts to an integer
      {NAN, "0:00"}, {-INFINITY, "0:00"}, {MAX_SHOWN_SECONDS, "999999:59"}, {60000000, "999999:59"},
      {1e19, "999999:59"}, {1e308, "999999:59"}, {INFINITY, "999999:59"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(formatTime(seconds), text) << seconds;
}

TEST(Markup, PlainNumbers) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {-0.0, "0"}, {1234, "1234"}, {-7, "-7"}, {2.5, "2.5"}, {0.1, "0.1"}, {1e21, "1e+21"},
      // from a damaged save: written in full, never through an integer
      {1e20, "100000000000000000000"}, {-1e308, "-1e+308"}, {NAN, "NaN"}, {INFINITY, "Infinity"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(plainNumber(n), text) << n;
}

TEST(Markup, IconImage) {
  const SpriteAtlas atlas = textAtlas();
  EXPECT_EQ(iconImg(atlas, "magnet"), "<img class=\"ic\" src=\"icon:magnet\" alt=\"\" draggable=\"false\">");
  EXPECT_EQ(iconImg(atlas, "gold", "ic sm"), "<img class=\"ic sm\" src=\"icon:gold\" alt=\"\" draggable=\"false\">");
}

struct ScreensTest : ::testing::Test, UiFixture {};

TEST_F(ScreensTest, ConstructionTouchesNothing) {
  EXPECT_EQ(doc.mutations, 0);
  EXPECT_EQ(doc.staleCalls, 0);
  EXPECT_EQ(dialogs.currentOptions().count, 0);
  EXPECT_FALSE(screens.inRun());
}

TEST_F(ScreensTest, ActionTable) {
  struct Case {
    const char* action;
    Strings log;
    const char* overlay;  // class of #ui afterwards
    const char* heading;  // its h2, "" when none
  };
  const Case cases[] = {
      {"play", {"start:normal"}, "modal", "Paused"},
      {"daily", {"start:daily"}, "modal", "Paused"},
      {"menu", {"menu"}, "modal", "Paused"},
      {"resume", {"resume"}, "hidden", ""},
      {"quit", {"quit"}, "hidden", ""},
      {"forge", {}, "", "The Forge"},
      {"heroes", {}, "", "Heroes"},
      {"shop", {}, "", "Shop"},
      {"settings", {}, "", "Settings"},
      {"how", {}, "", "How to play"},
      {"pause-settings", {}, "modal", "Settings"},
      {"back-pause", {}, "modal", "Paused"},
      {"nothing-like-this", {}, "modal", "Paused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    dialogs.showPause();
    act.log.clear();
    synth.played.clear();
    screens.handle(c.action, "");
    EXPECT_EQ(act.log, c.log);
    EXPECT_EQ(soundNames(synth.played), Strings{"ui"});
    EXPECT_EQ(overlayClass(), c.overlay);
    const Node tree = ui();
    const std::vector<const Node*> headings = tree.all("h2");
    EXPECT_EQ(headings.empty() ? "" : headings[0]->textContent(), c.heading);
  }
}

TEST_F(ScreensTest, ClosingEmptiesTheOverlay) {
  dialogs.showPause();
  screens.handle("resume", "");
  EXPECT_EQ(doc.page("ui").html, "");
}

TEST_F(ScreensTest, ClicksUnlockAudioUnlessDisabled) {
  menus.showHeroes();  // the selected hero's button is disabled
  click("button[disabled]");
  EXPECT_TRUE(synth.played.empty());
  EXPECT_EQ(synth.unlocks, 0);
  EXPECT_TRUE(act.log.empty());

  screens.uiClick("buy", "power", true);
  EXPECT_TRUE(synth.played.empty());

  screens.uiClick("play", "", false);
  EXPECT_EQ(synth.unlocks, 1);
  EXPECT_EQ(soundNames(synth.played), Strings{"ui"});
  EXPECT_EQ(act.log, Strings{"start:normal"});
}

TEST_F(ScreensTest, PauseButtonCallsTheCurrentCallback) {
  screens.pauseButton();  // the default does nothing
  int presses = 0;
  screens.onPauseButton = [&] { ++presses; };
  screens.pauseButton();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(synth.played.empty());
}

TEST_F(ScreensTest, EveryScreenIsWellFormedAndScrolledToTop) {
  save.gold = 5000;
  const std::function<void()> shows[] = {
      [&] { screens.showMenu(); },          [&] { menus.showHow(); },
      [&] { menus.showForge(); },         [&] { menus.showHeroes(); },
      [&] { menus.showShop(); },          [&] { menus.showSettings(false); },
      [&] { menus.showSettings(true); },  [&] { dialogs.showPause(); },
      [&] { screens.showResults({}); },
  };
  int scrolls = 0;
  for (const auto& show : shows) {
    show();
    EXPECT_EQ(doc.page("ui").scrolls, ++scrolls);
    const Node tree = ui();  // fails on any unclosed or stray tag
    ASSERT_EQ(tree.elements().size(), 1u);
    EXPECT_TRUE(tree.elements()[0]->hasClass("screen"));
  }
}

}  // namespace
}  // namespace orvalith::testing
