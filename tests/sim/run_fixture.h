// Shared test fixture: a run with recording event and sound sinks, and a few
// helpers to place enemies and pickups directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/run.h"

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
    const int i = run->spawn(kind, x, y, opt);
    return run->enemies[static_cast<std::size_t>(i)];
  }
};

}  // namespace orvalith::testing
