// Short-lived visuals: particle bursts, floating texts, rings, bolts and screen
// shake. They change play only through the fx draws they make.
#include "sim/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/sim_math.h"

namespace orvalith {

namespace {

constexpr std::size_t PARTICLE_CAP = 600;
constexpr std::size_t TEXT_CAP = 40;
constexpr std::size_t UNIMPORTANT_TEXT_CAP = 24;

// Ages every entry and drops those whose life ran out, keeping order; `alive`
// is called once per entry and returns false for an expired one.
template <class T, class Age>
void ageInPlace(std::vector<T>& list, Age&& alive) {
  auto out = list.begin();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (alive(*it)) {
      if (out != it) *out = *it;
      ++out;
    }
  }
  list.erase(out, list.end());
}

}  // namespace

void burst(Run& run, double x, double y, const char* color, int count, double speed, double size) {
  // Tested once per burst, so a burst may take the list past the cap.
  if (run.particles.size() > PARTICLE_CAP) return;
  for (int i = 0; i < count; ++i) {
    const double a = run.fx.next() * FULL_TURN;
    const double s = speed * (0.3 + run.fx.next() * 0.9);
    const double life = 0.5 + run.fx.next() * 0.3;
    const double sz = size * (0.6 + run.fx.next() * 0.8);
    run.particles.push_back({x, y, smath::cos(a) * s, smath::sin(a) * s - 40, life, 0.8, color, sz, 380, 2.5});
  }
}

void text(Run& run, double x, double y, std::string_view str, const char* color, double size, bool important) {
  if (!important && run.texts.size() > UNIMPORTANT_TEXT_CAP) return;
  if (run.texts.size() > TEXT_CAP) run.texts.erase(run.texts.begin());
  FloatingText ft;
  ft.x = x;
  ft.y = y;
  ft.len = static_cast<std::uint8_t>(std::min(str.size(), ft.buf.size()));
  std::copy_n(str.data(), ft.len, ft.buf.data());
  ft.color = color;
  ft.size = size;
  ft.life = important ? 0.8 : 0.5;
  run.texts.push_back(ft);
}

void addShake(Run& run, double amount) {
  if (run.cfg.settings && run.cfg.settings->shake) run.shake = std::min(14.0, run.shake + amount);
}

void updateFx(Run& run, double dt) {
  // Every particle the game makes has the same drag, so the damping factor is
  // computed again only when the drag differs from the previous particle's;
  // exp is a pure function, so each particle still gets exp(-dt * drag). NaN
  // is unequal to every drag, so the first particle always computes it.
  double lastDrag = std::numeric_limits<double>::quiet_NaN();
  double lastDamp = 1;
  ageInPlace(run.particles, [dt, &lastDrag, &lastDamp](Particle& p) {
    p.life -= dt;
    if (p.life <= 0) return false;
    p.vy += p.grav * dt;
    if (p.drag != lastDrag) {
      lastDrag = p.drag;
      lastDamp = smath::exp(-dt * p.drag);
    }
    const double damp = lastDamp;
    p.vx *= damp;
    p.vy *= damp;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    return true;
  });
  ageInPlace(run.texts, [dt](FloatingText& ft) {
    ft.life -= dt;
    ft.y -= 40 * dt;
    return ft.life > 0;
  });
  ageInPlace(run.rings, [dt](Ring& r) {
    r.life -= dt;
    return r.life > 0;
  });
  ageInPlace(run.bolts, [dt](Bolt& b) {
    b.life -= dt;
    return b.life > 0;
  });
  run.shake = std::max(0.0, run.shake - 30 * dt);
}

void bolt(Run& run, double x1, double y1, double x2, double y2) {
  Bolt b;
  b.pts[0] = {x1, y1};
  for (int k = 1; k <= 6; ++k) {
    const double f = k / 7.0;
    const double jx = (run.fx.next() - 0.5) * 36;
    const double jy = (run.fx.next() - 0.5) * 18;
    b.pts[k] = {x1 + (x2 - x1) * f + jx, y1 + (y2 - y1) * f + jy};
  }
  b.pts[7] = {x2, y2};
  b.life = 0.18;
  run.bolts.push_back(b);
}

}  // namespace orvalith
