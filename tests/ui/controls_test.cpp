#include "ui/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvalith {
namespace {

constexpr double DIAG = 0.70710678118654752;

TEST(Controls, MovementFromKeysAndStick) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // key values as pressed
    double drag;                    // stick drag to the right; < 0: no stick
    double x, y;
  };
  const Case cases[] = {
      {"nothing", {}, -1, 0, 0},
      {"W+D", {"w", "d"}, -1, DIAG, -DIAG},
      {"arrows diagonal", {"ArrowDown", "ArrowLeft"}, -1, -DIAG, DIAG},
      {"A+D+W", {"a", "d", "w"}, -1, 0, -1},
      {"A+D alone", {"a", "d"}, -1, 0, 0},
      {"A+D lets the stick steer", {"a", "d"}, 28, 0.5, 0},
      {"keys win over the stick", {"s"}, 28, 0, 1},
      {"Shift+W held as w", {"W"}, -1, 0, -1},
      {"other keys do nothing", {"q", "Shift", " "}, -1, 0, 0},
      {"dead zone", {}, 5.9, 0, 0},
      {"edge of the dead zone", {}, 6, 6.0 / 56, 0},
      {"full at the radius", {}, 56, 1, 0},
      {"full beyond it", {}, 80, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controls controls;
    for (const std::string& k : c.keys) controls.keyDown(k);
    if (c.drag >= 0) {
      controls.pointerDown(1, 300, 200);
      controls.pointerMove(1, 300 + c.drag, 200);
    }
    const Movement m = controls.move();
    EXPECT_NEAR(m.x, c.x, 1e-12);
    EXPECT_NEAR(m.y, c.y, 1e-12);
  }
}

TEST(Controls, StickDiagonalKeepsDirection) {
  Controls controls;
  controls.pointerDown(4, 100, 100);
  controls.pointerMove(4, 103, 96);  // length 5: inside the dead zone
  EXPECT_EQ(controls.move().x, 0);
  controls.pointerMove(4, 130, 60);  // length 50
  const Movement m = controls.move();
  EXPECT_NEAR(m.x, 0.6 * 50 / 56, 1e-12);
  EXPECT_NEAR(m.y, -0.8 * 50 / 56, 1e-12);
  // Asking twice changes nothing.
  EXPECT_EQ(controls.move().x, m.x);
}

TEST(Controls, FarDragPullsTheCentreAlong) {
  Controls controls;
  controls.pointerDown(1, 100, 300);
  controls.pointerMove(1, 300, 300);
  EXPECT_DOUBLE_EQ(controls.stick().ox, 300 - 89.6);  // moved 110.4
  EXPECT_DOUBLE_EQ(controls.stick().oy, 300);
  EXPECT_DOUBLE_EQ(controls.stick().x, 300);
  EXPECT_NEAR(controls.move().x, 1, 1e-12);
  // Coming back steers the other way at once.
  controls.pointerMove(1, 150, 300);
  EXPECT_NEAR(controls.move().x, -1, 1e-12);
}

TEST(Controls, OneSteeringPointer) {
  Controls controls;
  EXPECT_TRUE(controls.pointerDown(1, 100, 100));
  EXPECT_FALSE(controls.pointerDown(2, 500, 500));  // second finger ignored
  controls.pointerMove(2, 600, 500);
  EXPECT_EQ(controls.stick().x, 100);
  controls.pointerUp(2);  // lifting another finger changes nothing
  EXPECT_TRUE(controls.stick().active);

  controls.pointerUp(1);
  EXPECT_FALSE(controls.stick().active);
  EXPECT_EQ(controls.stick().id, -1);
  EXPECT_EQ(controls.stick().ox, 100);  // kept for the record
  controls.pointerMove(2, 700, 500);    // the second finger still steers nothing
  EXPECT_EQ(controls.move().x, 0);
  EXPECT_TRUE(controls.pointerDown(2, 700, 500));  // until pressed again
  controls.pointerCancel(2);
  EXPECT_FALSE(controls.stick().active);
}

TEST(Controls, BlurReleasesEverything) {
  Controls controls;
  controls.keyDown("w");
  controls.keyDown("ArrowLeft");
  controls.pointerDown(1, 10, 10);
  controls.pointerMove(1, 60, 10);
  controls.blur();
  EXPECT_FALSE(controls.held("w"));
  EXPECT_FALSE(controls.stick().active);
  EXPECT_EQ(controls.move().x, 0);
  EXPECT_EQ(controls.move().y, 0);
}

TEST(Controls, KeysAreHeldByPositionAndReleasedWhateverTheCase) {
  Controls controls;
  controls.keyDown("W");  // Shift or Caps Lock, no code: placed by its value
  EXPECT_TRUE(controls.held("w"));
  controls.keyUp("w");  // Shift let go first
  EXPECT_FALSE(controls.held("w"));
  controls.keyDown("Z", "KeyW");  // Shift on AZERTY, released without it
  EXPECT_TRUE(controls.held("", "KeyW"));
  controls.keyUp("z", "KeyW");
  EXPECT_FALSE(controls.held("", "KeyW"));
  for (const auto& [key, code] : {std::pair{"q", "KeyQ"}, {"Q", "KeyQ"}, {"7", "Digit7"}, {" ", "Space"},
                                  {"ArrowUp", "ArrowUp"}, {"\xC3\xA4", "\xC3\xA4"}}) {
    EXPECT_EQ(codeForKey(key), code) << key;
  }
}

// The same block of keys moves the hero whatever the layout prints on it,
// because the browser reports its position: what AZERTY, QWERTZ and Dvorak
// keyboards give for the four WASD keys.
TEST(Controls, WasdMovesByPositionOnEveryLayout) {
  struct Layout {
    const char* name;
    const char* up;  // the key values at KeyW, KeyA, KeyS, KeyD
    const char* left;
    const char* down;
    const char* right;
  };
  for (const Layout& l : {Layout{"AZERTY", "z", "q", "s", "d"}, Layout{"QWERTZ", "w", "a", "s", "d"},
                          Layout{"Dvorak", ",", "a", "o", "e"}}) {
    SCOPED_TRACE(l.name);
    Controls controls;
    controls.keyDown(l.up, "KeyW");
    controls.keyDown(l.left, "KeyA");
    EXPECT_NEAR(controls.move().x, -DIAG, 1e-12);
    EXPECT_NEAR(controls.move().y, -DIAG, 1e-12);
    controls.keyUp(l.up, "KeyW");
    controls.keyUp(l.left, "KeyA");
    controls.keyDown(l.down, "KeyS");
    controls.keyDown(l.right, "KeyD");
    EXPECT_NEAR(controls.move().x, DIAG, 1e-12);
    EXPECT_NEAR(controls.move().y, DIAG, 1e-12);
  }
  // The letters printed at other places move nothing: AZERTY's "w" sits at
  // KeyZ, its "a" at KeyQ.
  Controls azerty;
  azerty.keyDown("w", "KeyZ");
  azerty.keyDown("a", "KeyQ");
  EXPECT_EQ(azerty.move().x, 0);
  EXPECT_EQ(azerty.move().y, 0);
}

TEST(Controls, ReboundKeysMoveAndPauseFromTheNextKeyAndArrowsStay) {
  KeyBindings keys;
  Controls controls;
  controls.bind(keys);
  int pauses = 0;
  controls.onPause = [&] { ++pauses; };
  keys.codes = {"KeyI", "KeyJ", "KeyK", "KeyL", "Space"};
  controls.keyDown("i", "KeyI");
  controls.keyDown("w", "KeyW");  // no longer bound
  EXPECT_EQ(controls.move().y, -1);
  controls.keyUp("i", "KeyI");
  EXPECT_EQ(controls.move().y, 0);
  controls.keyDown("ArrowRight", "ArrowRight");
  EXPECT_EQ(controls.move().x, 1);
  controls.keyDown("p", "KeyP");
  EXPECT_EQ(pauses, 0);
  controls.keyDown(" ", "Space");
  controls.keyDown("Escape", "Escape");
  EXPECT_EQ(pauses, 2);
}

TEST(Controls, PauseKeysRequestAPauseEveryPressAndAreNeverHeld) {
  Controls controls;
  int pauses = 0;
  controls.onPause = [&] { ++pauses; };
  for (const char* key : {"Escape", "p", "P", "p"}) EXPECT_FALSE(controls.keyDown(key)) << key;
  EXPECT_EQ(pauses, 4);
  EXPECT_FALSE(controls.held("p"));
  EXPECT_FALSE(controls.held("escape"));
  EXPECT_EQ(controls.move().x, 0);
  EXPECT_EQ(controls.move().y, 0);
}

TEST(Controls, OnlyArrowsAndSpaceLoseTheirDefaultAction) {
  Controls controls;
  for (const char* key : {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", " "}) {
    EXPECT_TRUE(controls.keyDown(key)) << key;
  }
  for (const char* key : {"a", "Tab", "F5", "Enter", "arrow"}) EXPECT_FALSE(controls.keyDown(key)) << key;
  Controls idle;
  EXPECT_FALSE(idle.keyDown("Escape"));  // pausing with no handler set does nothing
}

}  // namespace
}  // namespace orvalith
