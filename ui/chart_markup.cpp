/*
 * Writes the parts every chart shares, the opening svg tag, rounded coordinates, labels and the
 * plot's frame, into an Html builder in viewBox units.
 */
#include "ui/chart_markup.h"

#include <cmath>

namespace orvalith {

void openChart(Html& h, std::string_view label) {
  h.raw("<svg class=\"chart\" viewBox=\"0 0 ")
      .num(CHART_W)
      .raw(" ")
      .num(CHART_H)
      .raw("\" role=\"img\" aria-label=\"")
      .text(label)
      .raw("\">");
}

// For example 33.96 becomes 339.6, rounds to 340 and is written as 34.
Html& coord(Html& h, double v) { return h.num(std::round(v * 10) / 10); }

void chartText(Html& h, double x, double y, std::string_view cls, std::string_view anchor, std::string_view text) {
  h.raw("<text class=\"").raw(cls).raw("\" x=\"");
  coord(h, x).raw("\" y=\"");
  coord(h, y).raw("\" text-anchor=\"").raw(anchor).raw("\">").text(text).raw("</text>");
}

void chartAxes(Html& h) {
  // One path: from the top-left corner down the left edge, then along the baseline to the right.
  h.raw("<path class=\"chart-axis\" d=\"M");
  coord(h, PLOT_LEFT).raw(" ");
  coord(h, PLOT_TOP).raw("V");
  coord(h, PLOT_BOTTOM).raw("H");
  coord(h, PLOT_RIGHT).raw("\"/>");
}

}  // namespace orvalith
