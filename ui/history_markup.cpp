/*
 * Builds the Runs screen's markup as text through Html. runsScreenBody writes the heading, then
 * either a Play button for an empty history or the chart followed by one list row per kept run.
 * Runs arrive newest first. The chart walks them in reverse so the oldest stands on the left,
 * while the list keeps the given order.
 */
#include "ui/history_markup.h"

#include <algorithm>
#include <cstdio>

#include "platform/environment.h"
#include "sim/content.h"
#include "sim/daily.h"
#include "ui/chart_markup.h"

namespace orvalith {

namespace {

// The time a run counts as survived: the clock runs on past 10:00 while
// the Warlord lives, and the results show the ten minutes.
double survived(const PastRun& r) { return std::min(r.time, 600.0); }

const WeaponRow* weaponNamed(std::string_view id) {
  const auto it = std::find_if(WEAPONS.begin(), WEAPONS.end(), [&](const WeaponRow& w) { return w.id == id; });
  return it == WEAPONS.end() ? nullptr : &*it;
}

std::string heroName(std::string_view id) {
  const auto it = std::find_if(HEROES.begin(), HEROES.end(), [&](const HeroRow& h) { return h.id == id; });
  return it == HEROES.end() ? std::string(id) : std::string(it->name);
}

// Bars of time survived, oldest on the left; victories in gold.
void chart(Html& h, const std::vector<PastRun>& runs) {
  // The scale is the longest survived time, never below 60 s, so short runs are not drawn at full
  // height. For example, runs of 30 s and 45 s scale against 60 s, and the 45 s bar fills three
  // quarters of the plot. max_element needs at least one run, which runsScreenBody ensures before
  // calling.
  const double most = std::max(
      60.0, survived(*std::max_element(runs.begin(), runs.end(),
                                       [](const PastRun& a, const PastRun& b) { return survived(a) < survived(b); })));
  // A few runs keep bars of a bar's width rather than filling the plot.
  const double slot = std::min(24.0, (PLOT_RIGHT - PLOT_LEFT) / static_cast<double>(runs.size()));
  // The gap is a fifth of the slot, at most 2. A 24-wide slot gets a gap of 2 and a bar 22 wide,
  // with 1 left clear on each side.
  const double gap = std::min(2.0, slot * 0.2);
  openChart(h, "Time survived over the last runs, oldest first");
  chartAxes(h);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // i counts from the oldest run, which is last in runs, so bar i sits i slots from the plot's
    // left edge.
    const PastRun& r = runs[runs.size() - 1 - i];
    const double height = (PLOT_BOTTOM - PLOT_TOP) * survived(r) / most;
    h.raw(r.won ? "<rect class=\"chart-bar won\" x=\"" : "<rect class=\"chart-bar\" x=\"");
    coord(h, PLOT_LEFT + slot * static_cast<double>(i) + gap / 2).raw("\" y=\"");
    coord(h, PLOT_BOTTOM - height).raw("\" width=\"");
    coord(h, slot - gap).raw("\" height=\"");
    coord(h, height).raw("\"/>");
  }
  // The top label shows the scale, which may be the 60 s floor rather than any run's time.
  chartText(h, PLOT_LEFT - 4, PLOT_TOP + 4, "chart-time", "end", formatTime(most));
  chartText(h, PLOT_LEFT - 4, PLOT_BOTTOM, "chart-time", "end", "0:00");
  chartText(h, PLOT_LEFT, PLOT_BOTTOM + 16, "chart-time", "start", "Oldest");
  chartText(h, PLOT_RIGHT, PLOT_BOTTOM + 16, "chart-time", "end", "Newest");
  h.raw("</svg>");
}

void row(Html& h, const PastRun& r, bool watchable, Environment& env, const SpriteAtlas& atlas) {
  h.raw(r.won ? "<li class=\"run-row won\">" : "<li class=\"run-row\">");
  const WeaponRow* top = weaponNamed(r.topWeapon);
  // A top weapon not found in WEAPONS shows the gold icon and leaves out the top-weapon text.
  h.raw(top ? iconImg(atlas, top->icon, "ic lg") : iconImg(atlas, "gold", "ic lg"));
  h.raw("<div><h3>").text(heroName(r.hero)).raw(" <span>");
  if (r.daily.empty()) {
    h.raw("Ordinary run");
  } else {
    h.raw("Daily run ").text(r.daily);
  }
  h.raw(r.won ? " \u00b7 Won" : " \u00b7 Fell").raw("</span></h3><p>");
  h.raw(formatTime(survived(r)))
      .raw(" survived \u00b7 Level ")
      .num(r.level)
      .raw(" \u00b7 ")
      .text(env.formatCount(r.kills))
      .raw(" defeated \u00b7 ")
      .text(env.formatCount(r.gold))
      .raw(" gold");
  if (top) h.raw(" \u00b7 Top weapon: ").text(top->name);
  h.raw("</p><p><time>").text(runDate(r.endedMs)).raw("</time></p></div>");
  // Only rows whose replay is kept get a Watch button, carrying the run's fingerprint as data-arg.
  if (watchable) {
    h.raw("<button class=\"btn small\" data-act=\"run-watch\" data-arg=\"")
        .text(r.fingerprint)
        .raw("\">Watch</button>");
  }
  h.raw("</li>");
}

}  // namespace

std::string runDate(std::int64_t unixMs) {
  constexpr std::int64_t msPerDay = 86400000;
  // The % keeps the sign of a negative time, so adding a day brings the remainder into range. For
  // example, -60000 ms gives 86340000, which reads as 23:59.
  std::int64_t inDay = unixMs % msPerDay;
  if (inDay < 0) inDay += msPerDay;
  char buf[16];
  std::snprintf(buf, sizeof buf, " %02d:%02d UTC", static_cast<int>(inDay / 3600000),
                static_cast<int>(inDay / 60000 % 60));
  return dateKeyAt(unixMs) + buf;
}

std::string runsScreenBody(const RunsView& view, Environment& env, const SpriteAtlas& atlas) {
  Html h;
  h.raw("<h2>Runs</h2>");
  // Returning here keeps the chart, which needs a run, from being drawn for an empty history.
  if (view.runs.empty()) {
    h.raw("<p class=\"sub\">Your finished runs will be listed here: the last ")
        .num(static_cast<double>(KEPT_RUNS))
        .raw(" are kept.</p><button class=\"btn big primary\" data-act=\"play\">Play</button>");
    return h.take();
  }
  if (view.runs.size() == 1) {
    h.raw("<p class=\"sub\">Your last finished run.</p>");
  } else {
    h.raw("<p class=\"sub\">Your last ").num(static_cast<double>(view.runs.size())).raw(" finished runs, newest first.</p>");
  }
  h.raw("<figure class=\"runs-chart\">");
  chart(h, view.runs);
  h.raw("<figcaption>Time survived, oldest to newest; victories in gold</figcaption></figure>");
  h.raw("<ul class=\"runs-list\">");
  for (std::size_t i = 0; i < view.runs.size(); ++i) {
    // Row i gets Watch only when view.watchable has a true entry at i. A shorter watchable list
    // leaves the remaining rows without the button.
    row(h, view.runs[i], i < view.watchable.size() && view.watchable[i], env, atlas);
  }
  h.raw("</ul>");
  return h.take();
}

}  // namespace orvalith
