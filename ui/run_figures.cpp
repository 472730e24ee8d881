#include "ui/run_figures.h"

#include <algorithm>

#include "platform/environment.h"
#include "ui/markup.h"

namespace orvalith {

std::string runFiguresGrid(const RunFigures& figures, Environment& env, const SpriteAtlas& atlas) {
  // The run clock goes on past 10:00 while the Warlord lives; the player is
  // shown the ten minutes they survived.
  Html h;
  h.raw("<div class=\"res-grid\"><div><small>Survived</small><b>")
      .raw(formatTime(std::min(figures.time, 600.0)))
      .raw("</b></div><div><small>Level</small><b>")
      .num(figures.level)
      .raw("</b></div><div><small>Defeated</small><b>")
      .text(env.formatCount(figures.kills))
      .raw("</b></div><div><small>")
      .text(figures.goldLabel)
      .raw("</small><b>")
      .raw(iconImg(atlas, "gold", "ic sm"))
      .text(env.formatCount(figures.gold))
      .raw("</b></div></div>");
  return h.take();
}

std::string fingerprintLine(std::string_view fingerprint) {
  Html h;
  h.raw("<p class=\"fingerprint\">Run fingerprint <b>").text(fingerprint).raw("</b></p>");
  return h.take();
}

}  // namespace orvalith
