#include <array>
#include <cstdint>
#include <numbers>

#include "render/css_color.h"
#include "render/sprite_atlas.h"

namespace orvalith {

namespace {

constexpr int TILE = 256;
constexpr double FULL_CIRCLE = 2 * std::numbers::pi;

// The minimal standard Lehmer generator. The tile has its own fixed sequence,
// apart from the run's random sources, so the ground never changes between
// starts and painting it consumes nothing a run depends on.
class ParkMiller {
 public:
  explicit ParkMiller(std::int64_t seed) : s_(seed) {}
  double next() {
    // 16807 * (2^31 - 2) fits easily in 64 bits, so the product is exact.
    s_ = s_ * 16807 % MODULUS;
    return static_cast<double>(s_) / static_cast<double>(MODULUS);
  }

 private:
  static constexpr std::int64_t MODULUS = 2147483647;
  std::int64_t s_;
};

}  // namespace

// Every draw below is taken in the order written (C++ leaves the order of
// evaluation of function arguments open, so each number gets its own line).
ImageId makeBackgroundTile(Graphics& g) {
  const ImageId tile = g.createImage(TILE, TILE);
  Canvas2D& c = g.context(tile);
  ParkMiller rnd(7);

  c.setFillColor("#1d2a3f");
  c.fillRect(0, 0, TILE, TILE);

  // Soft dark blotches.
  for (int k = 0; k < 14; ++k) {
    const double r = 40 + 20 * rnd.next();
    const double gr = 70 + 30 * rnd.next();
    const double b = 90 + 30 * rnd.next();
    c.setFillColor(rgba(r, gr, b, 0.16));
    const double x = TILE * rnd.next();
    const double y = TILE * rnd.next();
    const double rx = 20 + 40 * rnd.next();
    const double ry = 12 + 24 * rnd.next();
    const double rotation = 3 * rnd.next();
    c.beginPath();
    c.ellipse(x, y, rx, ry, rotation, 0, FULL_CIRCLE);
    c.fill();
  }

  // Grass tufts: three blades fanning out from one base point.
  c.setStrokeColor("rgba(92, 189, 140, 0.35)");
  c.setLineWidth(2);
  c.setLineCap(LineCap::Round);
  for (int k = 0; k < 26; ++k) {
    const double x = TILE * rnd.next();
    const double y = TILE * rnd.next();
    c.beginPath();
    c.moveTo(x, y);
    c.lineTo(x - 3, y - 7);
    c.moveTo(x, y);
    c.lineTo(x + 1, y - 8);
    c.moveTo(x, y);
    c.lineTo(x + 4, y - 6);
    c.stroke();
  }

  // Pebbles.
  c.setFillColor("rgba(160, 170, 200, 0.25)");
  for (int k = 0; k < 6; ++k) {
    const double x = TILE * rnd.next();
    const double y = TILE * rnd.next();
    const double rx = 4 + 4 * rnd.next();
    const double ry = 3 + 2 * rnd.next();
    c.beginPath();
    c.ellipse(x, y, rx, ry, 0, 0, FULL_CIRCLE);
    c.fill();
  }

  // Flower dots in three rotating colours.
  constexpr std::array<const char*, 3> FLOWERS{"rgba(255, 179, 209, 0.6)", "rgba(243, 200, 107, 0.6)",
                                               "rgba(126, 240, 255, 0.5)"};
  for (int k = 0; k < 7; ++k) {
    const double x = TILE * rnd.next();
    const double y = TILE * rnd.next();
    c.setFillColor(FLOWERS[k % 3]);
    c.beginPath();
    c.arc(x, y, 2, 0, FULL_CIRCLE);
    c.fill();
  }
  return tile;
}

}  // namespace orvalith
