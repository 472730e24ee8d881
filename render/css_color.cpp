/*
 * Builds CSS colour texts, writing each channel through cssNumber as the shortest decimal that
 * reads back exactly.
 */
#include "render/css_color.h"

#include "base/number_text.h"

namespace orvalith {

std::string cssNumber(double v) { return std::string(DecimalText(v, Notation::Script).view()); }

std::string rgba(double r, double g, double b, double a) {
  return "rgba(" + cssNumber(r) + ", " + cssNumber(g) + ", " + cssNumber(b) + ", " + cssNumber(a) + ")";
}

}  // namespace orvalith
