// Shared test fixture: a run with recording event and sound sinks, a few
// helpers to place enemies and pickups directly, and every subsystem
// operation that the tests call on their own.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/damage.h"
#include "sim/director.h"
#include "sim/effects.h"
#include "sim/enemies.h"
#include "sim/pickups.h"
#include "sim/run.h"
#include "sim/weapons.h"

namespace orvalith::testing {

struct RecordingEvents final : RunEvents {
  std::vector<std::string> log;  // "levelUp:3", "toast:text|icon", "boss:name", "end:1", "revive"
  std::vector<OfferList> offers;
  void levelUp(const OfferList& o) override {
    offers.push_back(o);
    log.push_back("levelUp:" + std::to_string(o.count));
  }
  void toast(std::string_view text, const char* icon) override {
    log.push_back("toast:" + std::string(text) + "|" + (icon ? icon : "null"));
  }
  void boss(const char* name) override { log.push_back(std::string("boss:") + (name ? name : "null")); }
  void end(bool win) override { log.push_back(win ? "end:1" : "end:0"); }
  void revive() override { log.push_back("revive"); }
};

struct RecordingSound final : SoundSink {
  std::vector<Sfx> played;
  std::vector<int> combos;
  double intensity = -1;
  void play(Sfx s, int combo) override {
    played.push_back(s);
    combos.push_back(combo);
  }
  void setIntensity(double x) override { intensity = x; }
  int count(Sfx s) const {
    int n = 0;
    for (Sfx p : played) n += p == s;
    return n;
  }
};

// Owns everything a Run refers to, so tests can build one in a line.
struct RunHarness {
  Settings settings;
  RecordingEvents events;
  RecordingSound sound;
  std::unique_ptr<Run> run;

  explicit RunHarness(const char* hero = "kael", std::uint32_t seed = 1, ForgeLevels forge = {}, bool daily = false) {
    RunConfig cfg;
    cfg.hero = &heroById(hero);
    cfg.forge = forge;
    cfg.seed = seed;
    cfg.daily = daily;
    cfg.settings = &settings;
    run = std::make_unique<Run>(cfg, events, sound);
  }

  Run& operator*() { return *run; }
  Run* operator->() { return run.get(); }

  // Places an enemy through the normal spawn path, then moves it.
  Enemy& place(EnemyKind kind, double x, double y, SpawnOptions opt = {}) {
    const int i = spawn(*run, kind, x, y, opt);
    return run->enemies[static_cast<std::size_t>(i)];
  }
};

// The first seed, counting from 1, whose draw number `index` (0 = the first)
// lies in [lo, hi). Assigning SeededRandom(seed) to a run's source lets a
// test steer one roll past a threshold without reaching into the code.
inline std::uint32_t seedWithDraw(int index, double lo, double hi) {
  for (std::uint32_t seed = 1;; ++seed) {
    SeededRandom r(seed);
    for (int k = 0; k < index; ++k) r.next();
    const double v = r.next();
    if (v >= lo && v < hi) return seed;
  }
}

// How many draws took a source from state `before` to state `after`. Every
// draw adds the same odd constant to the state, so its inverse modulo 2^32
// turns the difference back into a count.
inline std::uint32_t drawsBetween(std::uint32_t before, std::uint32_t after) {
  constexpr std::uint32_t step = 0x6D2B79F5u;
  std::uint32_t inv = step;  // Newton's iteration doubles the correct bits each round
  for (int i = 0; i < 5; ++i) inv *= 2u - step * inv;
  return (after - before) * inv;
}

// Appends a pickup record as it is, with no toss and no random draw. The
// reference lasts only until the next pickup is added.
inline Pickup& putPickup(Run& run, PickupKind kind, double x, double y, double value = 0, bool pull = false) {
  Pickup p;
  p.alive = true;
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.value = value;
  p.tier = kind == PickupKind::Gem ? gemTier(value) : 0;
  p.pull = pull;
  run.pickups.push_back(p);
  return run.pickups.back();
}

// Whether (x, y) lies on the rectangle where enemies enter: the view's half
// sizes plus 40 and 50 (plus extra), measured from the hero.
inline bool onSpawnRectangle(const Run& run, double x, double y, double extra = 0) {
  const double hw = run.viewW / 2 + 40 + extra;
  const double hh = run.viewH / 2 + 50 + extra;
  const double ox = std::abs(x - run.px);
  const double oy = std::abs(y - run.py);
  const double eps = 1e-9;
  return (std::abs(ox - hw) < eps && oy <= hh + eps) || (std::abs(oy - hh) < eps && ox <= hw + eps);
}

}  // namespace orvalith::testing
