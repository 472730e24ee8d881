// What the game's charts share: SVG written as markup into the overlay,
// coloured by the style sheet's classes (the page's content policy allows
// no inline style), with coordinates in the chart's own viewBox units so
// the browser scales it to any width.
#pragma once

#include <string_view>

#include "ui/markup.h"

namespace orvalith {

// The plot area inside every chart's viewBox of CHART_W x CHART_H: room on
// the left and right for the axes' figures, below for the times.
inline constexpr double CHART_W = 320, CHART_H = 150;
inline constexpr double PLOT_LEFT = 34, PLOT_RIGHT = 290, PLOT_TOP = 14, PLOT_BOTTOM = 122;

// Opens <svg class="chart" ...> with role img and label, which screen
// readers read in its place (the figures follow in text).
void openChart(Html& h, std::string_view label);
// A coordinate rounded to a tenth of a unit: finer than a pixel at any size
// the chart is drawn, and short.
Html& coord(Html& h, double v);
// A text at (x, y) in class cls; anchor "start", "middle" or "end".
void chartText(Html& h, double x, double y, std::string_view cls, std::string_view anchor, std::string_view text);
// The plot's frame: its baseline and its left edge.
void chartAxes(Html& h);

}  // namespace orvalith
