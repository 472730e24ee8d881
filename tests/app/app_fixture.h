// The app controller started on the platform's test doubles, with a synth
// that counts what the music was asked to do and the sounds it was given,
// and the page's display refresh driven by hand.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_controller.h"
#include "tests/app/test_platform.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {

class MusicSynth final : public Synth {
 public:
  void unlock() override { ++unlocks; }
  void setSound(bool on) override { sound = on; }
  void setMusic(bool on) override { music = on; }
  void startMusic() override { ++starts; }
  void stopMusic() override { ++stops; }
  void setVolumes(double m, double e) override {
    musicVolume = m;
    effectsVolume = e;
  }
  double musicVolume = -1, effectsVolume = -1;
  void play(Sfx, int) override { ++sounds; }
  void setIntensity(double) override { ++sounds; }
  int unlocks = 0, starts = 0, stops = 0;
  int sounds = 0;  // effects played and intensities set
  bool sound = false, music = false;
};

struct App : TestPlatform {
  std::unique_ptr<MusicSynth> ownSynth = std::make_unique<MusicSynth>();
  MusicSynth& synth = *ownSynth;  // handed over to the app, which keeps it alive
  std::unique_ptr<AppController> app;
  double now = 0;

  // stored: the save record's text, if any; more: other stored items;
  // random: what the platform's random numbers answer (another page draws
  // other numbers).
  explicit App(const char* stored = nullptr, const std::map<std::string, std::string, std::less<>>& more = {},
               double random = 0.5) {
    env.randomValue = random;
    if (stored) storage.items[SAVE_KEY] = stored;
    for (const auto& [key, text] : more) storage.items[key] = text;
    // The fixed clock's day is 2026-01-01, whose daily hero is Brann.
    app = std::make_unique<AppController>(platform, std::move(ownSynth), std::make_unique<FixedClock>());
    app->resize(1280, 800, 1);
    app->start();
  }

  std::string uiClass() const { return doc.page("ui").className; }
  // The overlay layer's markup as a tree.
  Node ui() const { return parseMarkup(doc.page("ui").html); }
  bool hudHidden() const { return doc.page("hud").hasClass("hidden"); }
  // Advances page time by ms in display frames of 1/60 s, running the timers
  // that fall due, as the page's one thread would.
  void run(double ms) {
    const double until = now + ms;
    while (now < until) {
      now += 1000.0 / 60;
      timers.advance(1000.0 / 60);
      app->frame(now);
    }
  }
  void click(const char* act, const char* arg = "") { app->uiClick(act, arg, false); }
  std::vector<std::string> toastTexts() const {
    std::vector<std::string> out;
    for (ElementId c : doc.page("toasts").children) out.push_back(doc.el(c).html);
    return out;
  }
};

}  // namespace orvalith::testing
