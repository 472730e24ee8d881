/*
 * Builds the run report's markup in one Html buffer. runReportPart writes the weapon table and the
 * damage taken, then, only when the report holds timeline points, a figure with the SVG chart, its
 * caption and a screen-reader table of the same figures. chart and chartFigures both read
 * r.timeline up to r.points and take the last point as the run's end, and pointFrom finds the
 * point for each whole minute. It relies on runReportPart returning early on zero points.
 */
#include "ui/run_report_markup.h"

#include <algorithm>
#include <cmath>

#include "platform/environment.h"
#include "sim/run_report.h"
#include "ui/chart_markup.h"

namespace orvalith {

namespace {

// Writes one row per WeaponLine, in the order the report iterates them, with the weapon's icon,
// name, level, damage, share and kills.
void weaponTable(Html& h, const RunReport& r, Environment& env, const SpriteAtlas& atlas) {
  h.raw(
      "<table class=\"report-weapons\"><thead><tr><th scope=\"col\">Weapon</th><th scope=\"col\">Damage</th>"
      "<th scope=\"col\">Kills</th></tr></thead><tbody>");
  for (const WeaponLine& line : r) {
    const WeaponRow& row = weaponRow(line.id);
    // share is a fraction: 0.347 shows as 35 %, while the bar below uses the unrounded 34.7 as its
    // width in the 0 to 100 viewBox.
    const double percent = std::round(line.share * 100);
    h.raw("<tr><th scope=\"row\">")
        .raw(iconImg(atlas, row.icon, "ic sm"))
        .text(row.name)
        .raw(" <span>Lv ")
        .num(line.level)
        .raw("</span></th><td>")
        .text(env.formatCount(std::round(line.damage)))
        .raw(" <small>")
        .num(percent)
        .raw(
            "%</small><svg class=\"share\" viewBox=\"0 0 100 4\" aria-hidden=\"true\"><rect width=\"100\" "
            "height=\"4\"/><rect class=\"on\" width=\"");
    coord(h, line.share * 100).raw("\" height=\"4\"/></svg></td><td>").text(env.formatCount(line.kills));
    h.raw("</td></tr>");
  }
  h.raw("</tbody></table>");
}

// The first point at or after t (points are taken just after the clock
// passes their time); the last when none is.
const TimelinePoint& pointFrom(const RunReport& r, double t) {
  // The scan stops at the last index, so a t past every point yields the last point. Callers reach
  // this only when points is at least 1.
  int i = 0;
  while (i + 1 < r.points && r.timeline[static_cast<std::size_t>(i)].t < t) ++i;
  return r.timeline[static_cast<std::size_t>(i)];
}

void chart(Html& h, const RunReport& r) {
  // There is at least one point here, because runReportPart returns before the chart when there
  // are none.
  const TimelinePoint& last = r.timeline[static_cast<std::size_t>(r.points - 1)];
  // These floors keep every divisor at 1 or more: a run ending at time 0, with no kills or still
  // at level 1, still draws.
  const double end = std::max(1.0, last.t);
  const double maxKills = std::max(1, last.kills);
  const int maxLevel = std::max(2, last.level);
  // Clamping keeps a boss mark inside the plot even if it lies past the last point; with end 600,
  // t 300 lands halfway across.
  const auto x = [&](double t) { return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * std::clamp(t / end, 0.0, 1.0); };
  const auto yKills = [&](int k) { return PLOT_BOTTOM - (PLOT_BOTTOM - PLOT_TOP) * k / maxKills; };
  // Level 1 sits on the bottom and maxLevel on the top: with maxLevel 11, level 6 is halfway up.
  const auto yLevel = [&](int l) { return PLOT_BOTTOM - (PLOT_BOTTOM - PLOT_TOP) * (l - 1) / (maxLevel - 1); };

  openChart(h, "Kills and level over time");
  chartAxes(h);
  // A negative arrival time means that boss never came, so it gets no line; each one that did get
  // a vertical line across the plot, with its name just above.
  for (const auto& [at, name] : {std::pair{r.kingAt, "King Slime"}, std::pair{r.warlordAt, "Warlord"}}) {
    if (at < 0) continue;
    h.raw("<path class=\"chart-boss\" d=\"M");
    coord(h, x(at)).raw(" ");
    coord(h, PLOT_TOP).raw("V");
    coord(h, PLOT_BOTTOM).raw("\"/>");
    chartText(h, x(at), PLOT_TOP - 3, "chart-boss-name", "middle", name);
  }
  // The level rises in steps: it holds until the point where it is higher.
  h.raw("<path class=\"chart-level\" d=\"M");
  coord(h, x(0)).raw(" ");
  coord(h, yLevel(r.timeline[0].level));
  // Each change of level adds a horizontal run to that point's time, then a vertical jump. Points
  // at the same level add nothing.
  for (int i = 1; i < r.points; ++i) {
    const TimelinePoint& p = r.timeline[static_cast<std::size_t>(i)];
    if (p.level == r.timeline[static_cast<std::size_t>(i - 1)].level) continue;
    h.raw("H");
    coord(h, x(p.t)).raw("V");
    coord(h, yLevel(p.level));
  }
  // Carries the final level on to the last point's time.
  h.raw("H");
  coord(h, x(last.t)).raw("\"/><polyline class=\"chart-kills\" points=\"");
  for (int i = 0; i < r.points; ++i) {
    const TimelinePoint& p = r.timeline[static_cast<std::size_t>(i)];
    if (i > 0) h.raw(" ");
    coord(h, x(p.t)).raw(",");
    coord(h, yKills(p.kills));
  }
  h.raw("\"/>");
  // The kills scale is labelled on the left, the level scale on the right, and the time along the
  // bottom.
  chartText(h, PLOT_LEFT - 4, PLOT_TOP + 4, "chart-kills-text", "end", plainNumber(maxKills));
  chartText(h, PLOT_LEFT - 4, PLOT_BOTTOM, "chart-kills-text", "end", "0");
  chartText(h, PLOT_RIGHT + 4, PLOT_TOP + 4, "chart-level-text", "start", "Lv " + plainNumber(maxLevel));
  chartText(h, PLOT_RIGHT + 4, PLOT_BOTTOM, "chart-level-text", "start", "Lv 1");
  chartText(h, PLOT_LEFT, PLOT_BOTTOM + 16, "chart-time", "start", "0:00");
  chartText(h, PLOT_RIGHT, PLOT_BOTTOM + 16, "chart-time", "end", formatTime(last.t));
  h.raw("</svg>");
}

// The chart's figures as a table: each whole minute, and the end.
void chartFigures(Html& h, const RunReport& r, Environment& env) {
  const TimelinePoint& last = r.timeline[static_cast<std::size_t>(r.points - 1)];
  h.raw(
      "<table class=\"sr-only\"><caption>Kills and level by minute</caption><thead><tr><th scope=\"col\">Time"
      "</th><th scope=\"col\">Kills</th><th scope=\"col\">Level</th></tr></thead><tbody>");
  const auto row = [&](double t, const TimelinePoint& p) {
    h.raw("<tr><td>")
        .raw(formatTime(t))
        .raw("</td><td>")
        .text(env.formatCount(p.kills))
        .raw("</td><td>")
        .num(p.level)
        .raw("</td></tr>");
  };
  // Only minutes strictly before the end get a row. An end of 125 s gives rows at 60 and 120, then
  // the end row at 125; an end of exactly 600 gives minutes 1 to 9, then 600 from last.
  for (int minute = 1; minute * 60.0 < last.t; ++minute) row(minute * 60.0, pointFrom(r, minute * 60.0));
  row(last.t, last);
  h.raw("</tbody></table>");
}

}  // namespace

std::string runReportPart(const RunReport& r, Environment& env, const SpriteAtlas& atlas) {
  Html h;
  h.raw("<section class=\"report\" aria-label=\"Run report\">");
  weaponTable(h, r, env, atlas);
  // Damage taken is rounded to a whole number before formatting, like the weapons' damage.
  h.raw("<p class=\"sub report-taken\">Damage taken: <b>").text(env.formatCount(std::round(r.taken))).raw("</b></p>");
  // A report made before any point was taken (none in a played run) has no
  // line to draw.
  if (r.points == 0) return h.raw("</section>").take();
  h.raw("<figure class=\"report-chart\">");
  chart(h, r);
  h.raw("<figcaption><span class=\"key-kills\">Kills</span> and <span class=\"key-level\">level</span> over time");
  // The Warlord's time shows only when the King Slime's does too.
  if (r.kingAt >= 0) {
    h.raw("; the King Slime came at ").raw(formatTime(r.kingAt));
    if (r.warlordAt >= 0) h.raw(", the Warlord at ").raw(formatTime(r.warlordAt));
  }
  h.raw("</figcaption>");
  chartFigures(h, r, env);
  h.raw("</figure></section>");
  return h.take();
}

}  // namespace orvalith
