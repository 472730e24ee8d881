#include "render/css_color.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvalith {

std::string cssNumber(double v) {
  // snprintf rather than std::to_chars: the web build's standard library may
  // lack the floating-point overloads. The first count of significant digits
  // that reads back exactly is the shortest; the number is then written with
  // that many digits in plain decimal notation, as CSS wants.
  char buf[64];
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), v);
  return buf;
}

std::string rgba(double r, double g, double b, double a) {
  return "rgba(" + cssNumber(r) + ", " + cssNumber(g) + ", " + cssNumber(b) + ", " + cssNumber(a) + ")";
}

}  // namespace orvalith
