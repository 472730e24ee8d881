#include "ui/run_report_markup.h"

#include <gtest/gtest.h>

#include "sim/run_report.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {
namespace {

using Strings = std::vector<std::string>;

RunReport report(double end, double kingAt, double warlordAt) {
  RunReport r;
  r.weapons[0] = {WeaponId::Storm, 5, 123456.7, 900, 0.75};
  r.weapons[1] = {WeaponId::Blades, 2, 41152.2, 300, 0.25};
  r.weapons[2] = {WeaponId::Axe, 1, 0, 0, 0};
  r.weaponCount = 3;
  r.taken = 212.5;
  for (double t = 0; t <= end; t += 5) r.timeline[static_cast<std::size_t>(r.points++)] = {t, int(t), 1 + int(t / 60)};
  r.kingAt = kingAt;
  r.warlordAt = warlordAt;
  return r;
}

TEST(RunReportMarkup, WeaponsByDamageWithShareAndTheChartsFiguresInText) {
  EnglishEnvironment env;
  const SpriteAtlas atlas = textAtlas();
  const Node tree = parseMarkup(runReportPart(report(150, -1, -1), env, atlas));

  Strings rows;
  for (const Node* row : tree.all(".report-weapons tbody tr")) {
    rows.push_back(row->one("th img").attr("src") + "|" + row->one("th").textContent() + "|" +
                   row->all("td")[0]->textContent() + "|" + row->one("rect.on").attr("width") + "|" +
                   row->all("td")[1]->textContent());
  }
  EXPECT_EQ(rows, (Strings{"icon:storm|Storm Rune Lv 5|123,457 75%|75|900",
                           "icon:blade|Forged Blades Lv 2|41,152 25%|25|300", "icon:axe|Boomerang Axe Lv 1|0 0%|0|0"}));
  EXPECT_EQ(tree.one(".report > p").textContent(), "Damage taken: 213");

  const Node& svg = tree.one("figure svg");
  EXPECT_EQ(svg.attr("role"), "img");
  EXPECT_TRUE(svg.all("path.chart-boss").empty()) << "no boss came";
  EXPECT_EQ(tree.one("figcaption").textContent(), "Kills and level over time");
  Strings figures;
  for (const Node* row : tree.all("table.sr-only tbody tr")) figures.push_back(row->textContent());
  // Each minute, then the end: "time kills level".
  EXPECT_EQ(figures, (Strings{"1:00602", "2:001203", "2:301503"}));
}

TEST(RunReportMarkup, TheBossesArrivalsAreMarkedWhereTheyCame) {
  struct Case {
    double end, kingAt, warlordAt;
    Strings names;
    const char* caption;
  };
  for (const Case& c :
       {Case{320, 300, -1, {"King Slime"}, "; the King Slime came at 5:00"},
        Case{640, 300.01, 600.02, {"King Slime", "Warlord"}, "; the King Slime came at 5:00, the Warlord at 10:00"}}) {
    EnglishEnvironment env;
    const SpriteAtlas atlas = textAtlas();
    const Node tree = parseMarkup(runReportPart(report(c.end, c.kingAt, c.warlordAt), env, atlas));
    Strings names;
    for (const Node* n : tree.all("text.chart-boss-name")) names.push_back(n->textContent());
    EXPECT_EQ(names, c.names);
    // The marks stand where the arrival is on the time axis, as far along
    // as the arrival is in the run.
    const std::vector<const Node*> marks = tree.all("path.chart-boss");
    ASSERT_EQ(marks.size(), c.names.size());
    const double x = std::stod(marks[0]->attr("d").substr(1));
    EXPECT_NEAR(x, 34 + (290 - 34) * c.kingAt / c.end, 0.1);
    EXPECT_EQ(tree.one("figcaption").textContent(), "Kills and level over time" + std::string(c.caption));
  }
}

}  // namespace
}  // namespace orvalith::testing
