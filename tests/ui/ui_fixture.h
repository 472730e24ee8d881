// Everything the interface needs, as test doubles: the fake document, an
// English-locale environment, timers advanced by hand, a synthesizer and
// app-controller actions that record what they are asked, a fixed UTC day and
// an atlas whose icons are recognisable texts. HudFixture builds the HUD
// alone; UiFixture the whole Screens dispatcher with its three parts.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/synth.h"
#include "platform/environment.h"
#include "platform/test/fake_document.h"
#include "platform/timers.h"
#include "progress/run_rewards.h"
#include "progress/save_record.h"
#include "render/sprite_atlas.h"
#include "sim/daily.h"
#include "sim/run.h"
#include "tests/ui/markup_tree.h"
#include "ui/screen_actions.h"
#include "ui/screens.h"

namespace orvalith::testing {

// Counts with English digit grouping, as the browser's en-US locale writes them
// (every digit of the whole part, however large; "NaN" and "∞" for the
// values that are not finite).
class EnglishEnvironment final : public Environment {
 public:
  double random() override { return randomValue; }
  double randomValue = 0.5;  // what random() answers; tests may change it
  bool coarsePointer() override { return false; }
  bool reducedMotion() override { return reduceMotion; }
  bool reduceMotion = false;
  // A layout map as a browser gives it: the key's name by code, here a
  // French (AZERTY) keyboard's letters where they differ from QWERTY.
  std::string keyName(std::string_view code) override {
    if (!azerty) return "";
    for (const auto& [at, name] : {std::pair{"KeyW", "z"}, {"KeyA", "q"}, {"KeyQ", "a"}, {"KeyZ", "w"},
                                   {"Semicolon", "m"}}) {
      if (code == at) return name;
    }
    return code.size() == 4 && code.substr(0, 3) == "Key" ? std::string(1, static_cast<char>(code[3] - 'A' + 'a')) : "";
  }
  bool azerty = false;
  std::string formatCount(double n) override {
    if (std::isnan(n)) return "NaN";
    const bool negative = n < 0;
    if (std::isinf(n)) return negative ? "-\u221e" : "\u221e";
    char buf[400];  // 1e308 has 309 digits
    const auto res = std::to_chars(buf, buf + sizeof buf, std::floor(std::fabs(n)), std::chars_format::fixed, 0);
    const std::string_view digits(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return negative ? "-" + out : out;
  }
  // A page with the Fullscreen API (unless fullscreenApi is false) that
  // records what it is asked and changes nothing: a test sets isFullscreen
  // and delivers the change, as the browser would later.
  bool fullscreenAvailable() override { return fullscreenApi; }
  bool fullscreen() override { return isFullscreen; }
  void setFullscreen(bool on) override { fullscreenRequests.push_back(on); }
  bool fullscreenApi = true;
  bool isFullscreen = false;
  std::vector<bool> fullscreenRequests;
};

// One-shot timers run by advance(); repeating ones are not needed here.
class ManualTimers final : public Timers {
 public:
  double nowMs() override { return now; }
  void after(double ms, std::function<void()> fn) override { queue.push_back({now + ms, next++, std::move(fn)}); }
  int every(double, std::function<void()>) override { return 0; }
  void cancel(int) override {}

  // Runs every timer due within ms, earliest first (in order of creation on
  // a tie), including timers those timers start.
  void advance(double ms) {
    const double until = now + ms;
    for (;;) {
      auto due = queue.end();
      for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->at <= until && (due == queue.end() || it->at < due->at || (it->at == due->at && it->seq < due->seq))) {
          due = it;
        }
      }
      if (due == queue.end()) break;
      now = due->at;
      std::function<void()> fn = std::move(due->fn);
      queue.erase(due);
      fn();
    }
    now = until;
  }

  struct Pending {
    double at;
    int seq;
    std::function<void()> fn;
  };
  std::vector<Pending> queue;
  double now = 0;
  int next = 0;
};

class RecordingSynth final : public Synth {
 public:
  void play(Sfx sfx, int) override { played.push_back(sfx); }
  void unlock() override { ++unlocks; }
  std::vector<Sfx> played;
  int unlocks = 0;
};

class RecordingActions final : public ScreenActions {
 public:
  void start(bool daily) override { log.push_back(daily ? "start:daily" : "start:normal"); }
  void persist() override { log.push_back("persist"); }
  void choose(int index) override {
    log.push_back("choose:" + std::to_string(index));
    if (onChoose) onChoose(index);
  }
  void resume() override { log.push_back("resume"); }
  void quit() override { log.push_back("quit"); }
  void menu() override { log.push_back("menu"); }
  // A read, not a change: counted apart so the log shows the changes.
  void refreshSave() override { ++refreshes; }
  void exportProgress() override { log.push_back("export-progress"); }
  void importProgress() override { log.push_back("import-progress"); }
  void confirmImport() override { log.push_back("confirm-import"); }
  void resumeRun() override { log.push_back("resume-run"); }

  std::vector<std::string> log;
  int refreshes = 0;
  std::function<void(int)> onChoose;  // what the app controller's run does meanwhile
};

class FixedClock final : public UtcClock {
 public:
  std::int64_t nowMs() const override { return ms; }
  std::int64_t ms = 1767225600000;  // 2026-01-01T00:00:00Z
};

inline constexpr const char* TODAY = "2026-01-01";

// A run as the HUD and dialogs see it, stepped by setting its fields.
struct TestRun {
  Settings settings;
  std::unique_ptr<Run> run;
  explicit TestRun(const char* hero = "kael") {
    RunConfig cfg;
    cfg.hero = &heroById(hero);
    cfg.settings = &settings;
    run = std::make_unique<Run>(cfg, ignoredEvents());
  }
};

// Icon sources read "icon:{id}", portraits "portrait:{hero id}".
inline SpriteAtlas textAtlas() {
  SpriteAtlas a;
  for (std::size_t i = 0; i < ICON_IDS.size(); ++i) a.icons[i] = std::string("icon:") + ICON_IDS[i];
  for (std::size_t i = 0; i < HEROES.size(); ++i) a.portraits[i] = std::string("portrait:") + HEROES[i].id;
  return a;
}

// The HUD alone, as the browser benchmark builds it.
struct HudFixture {
  FakeDocument doc;
  EnglishEnvironment env;
  ManualTimers timers;
  SpriteAtlas atlas = textAtlas();
  Hud hud{doc, env, timers, atlas};
};

struct UiFixture {
  SaveRecord save;
  FakeDocument doc;
  EnglishEnvironment env;
  ManualTimers timers;
  RecordingSynth synth;
  RecordingActions act;
  FixedClock clock;
  SpriteAtlas atlas = textAtlas();
  Screens screens{save, act, doc, synth, env, timers, atlas, clock};
  Hud& hud = screens.hud();
  Menus& menus = screens.menus();
  Dialogs& dialogs = screens.dialogs();

  // The overlay layer's markup as a tree.
  Node ui() const { return parseMarkup(doc.page("ui").html); }
  std::string overlayClass() const { return doc.page("ui").className; }
  // A click on the element of #ui matching selector, as the page delivers it.
  void click(const std::string& selector) {
    const Node tree = ui();
    const Node& n = tree.one(selector);
    screens.uiClick(n.attr("data-act"), n.attr("data-arg"), n.has("disabled"));
  }
};

// The sounds played, by name, for readable failures.
inline std::vector<std::string> soundNames(const std::vector<Sfx>& played) {
  std::vector<std::string> out;
  for (Sfx s : played) out.emplace_back(sfxName(s));
  return out;
}

}  // namespace orvalith::testing
