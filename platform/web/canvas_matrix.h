// The current transform of a browser's 2D canvas as the canvas itself holds
// it: six single-precision numbers, with translate and scale composed onto
// them in single precision and in the order of Chromium's rasterizer (Skia:
// e' = a x + (c y + e), f' = b x + (d y + f), each product and sum rounded
// to float). A setTransform with these numbers gives the canvas exactly the
// matrix the translate and scale calls would have given it, so it paints
// the same pixels; composing in double precision would round differently
// and shift edges by a fraction of a shade.
#pragma once

#include <cmath>
#include <cstring>

namespace orvalith::web {

struct CanvasMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // The matrix setTransform(a, b, c, d, e, f) gives the canvas. False when a
  // number is not finite or beyond single precision, which the canvas ignores
  // or clamps: such a transform is sent as it is and not followed.
  static bool of(double a, double b, double c, double d, double e, double f, CanvasMatrix& out) {
    return single(a, out.a) && single(b, out.b) && single(c, out.c) && single(d, out.d) && single(e, out.e) &&
           single(f, out.f);
  }

  // Composes translate(x, y). False, leaving the matrix as it was, where
  // the result cannot be followed exactly.
  bool translate(double x, double y) {
    float fx = 0, fy = 0;
    if (!single(x, fx) || !single(y, fy)) return false;
    if (fx == 0 && fy == 0) return true;  // the canvas skips it
    const float e2 = a * fx + (c * fy + (0.0f + e));
    const float f2 = b * fx + (d * fy + (0.0f + f));
    if (!std::isfinite(e2) || !std::isfinite(f2)) return false;
    e = e2;
    f = f2;
    return true;
  }

  // Composes scale(x, y). False, leaving the matrix as it was, for factors
  // of 0 (no inverse) or where the result cannot be followed exactly.
  bool scale(double x, double y) {
    float fx = 0, fy = 0;
    if (!single(x, fx) || !single(y, fy) || fx == 0 || fy == 0) return false;
    if (fx == 1 && fy == 1) return true;
    const CanvasMatrix m{a * fx, b * fx, c * fy, d * fy, e, f};
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d)) return false;
    *this = m;
    return true;
  }

  // Bit for bit: the sign of a zero is kept.
  bool operator==(const CanvasMatrix& o) const { return std::memcmp(this, &o, sizeof o) == 0; }

 private:
  static bool single(double v, float& out) {
    if (!std::isfinite(v) || std::abs(v) > 3.4e38) return false;
    out = static_cast<float>(v);
    return true;
  }
};

}  // namespace orvalith::web
