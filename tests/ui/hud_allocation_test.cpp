// The HUD is refreshed every displayed frame. A frame in which nothing but
// the bars changed must not touch the heap, nor the document beyond the two
// widths. Global operator new is replaced in this test program to count
// allocations.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "tests/support/count_allocations.h"

namespace orvalith::testing {
namespace {

// Keeps nothing, so only the controller's own allocations are counted.
class CountingDocument final : public Document {
 public:
  ElementId byId(std::string_view) override { return ++lookups; }
  void setHtml(ElementId, std::string_view) override { ++other; }
  void setText(ElementId, std::string_view) override { ++other; }
  void setClassName(ElementId, std::string_view) override { ++other; }
  void toggleClass(ElementId, std::string_view, bool) override { ++other; }
  void setStyle(ElementId, std::string_view, std::string_view) override { ++styles; }
  void scrollToTop(ElementId) override { ++other; }
  ElementId appendElement(ElementId, std::string_view, std::string_view, std::string_view) override {
    ++other;
    return 1;
  }
  int childCount(ElementId) override { return 0; }
  void removeFirstChild(ElementId) override { ++other; }
  void remove(ElementId) override { ++other; }
  ElementId findAction(ElementId, std::string_view) override { return NO_ELEMENT; }
  void markAction(ElementId, int, std::string_view, bool) override { ++other; }
  int actionBoxes(ElementId, std::span<LayoutBox>) override { return 0; }
  std::string fieldText(ElementId, std::string_view) override { return {}; }

  int lookups = 0;
  int styles = 0;
  int other = 0;
};

TEST(HudAllocation, UnchangedFramesAllocateNothing) {
  CountingDocument doc;
  EnglishEnvironment env;
  ManualTimers timers;
  const SpriteAtlas atlas = textAtlas();
  Hud hud(doc, env, timers, atlas);

  // The longest loadout and large counts: the longest change key.
  TestRun test("orin");
  orvalith::Run& run = *test.run;
  for (WeaponId w : {WeaponId::Blades, WeaponId::Whirl, WeaponId::Halo}) run.addWeapon(w);
  for (TrinketId p : {TrinketId::Vitality, TrinketId::Magnet, TrinketId::Armor, TrinketId::Haste}) {
    for (int i = 0; i < 5; ++i) run.addPassive(p);
  }
  run.level = 1234;
  run.kills = 1234567;
  run.gold = 98765432;
  run.t = 540;
  Enemy boss;
  boss.alive = true;
  boss.hp = boss.maxHp = 4200;
  run.enemies.push_back(boss);
  run.bossRef = 0;
  hud.show(run);

  const int otherBefore = doc.other;
  const int stylesBefore = doc.styles;
  const long before = allocations;
  for (int frame = 1; frame <= 600; ++frame) {  // both bars change every frame
    run.t = 540 + frame * 0.0015;  // stays within second 540
    run.xp = frame % 4;
    run.enemies[0].hp = 4200 - frame;
    hud.update(run);
  }
  const long allocated = allocations - before;
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(doc.other, otherBefore);
  EXPECT_EQ(doc.styles - stylesBefore, 2 * 600);
}

}  // namespace
}  // namespace orvalith::testing
