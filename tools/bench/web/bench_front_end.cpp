// The browser benchmark's front end: the game's own frame (the frame loop
// with its world renderer and stick overlay, then the HUD refresh) over the
// heaviest moment of a run, built by
// HeavyState as for the simulation benchmark. It takes no input and shows no
// menu; only the frame and what it touches are the game's code.
//
// The measuring is done in JavaScript (tools/bench/web/instrument.js) around
// the frame export. Between two frames that script calls orv_bench_prepare,
// which puts the scene back to its full load, so every measured frame starts
// from the same moment and the upkeep stays outside the figure.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/synthesizer.h"
#include "platform/front_end.h"
#include "render/frame_client.h"
#include "render/frame_loop.h"
#include "render/sprite_atlas.h"
#include "tools/bench/heavy_state.h"
#include "ui/hud.h"

namespace orvalith {
namespace {

// Each frame steps the run by one refresh of a 60 Hz display, whatever the
// browser's clock says: a late frame would otherwise step further (up to
// MAX_FRAME_STEP) and do more work than the next one.
constexpr double FRAME_MS = 1000.0 / 60;
// A fresh scene after this many frames: one second of play, so the run clock
// stays before 10:00, as in the simulation benchmark.
constexpr int SCENE_FRAMES = 60;
// Scenes cycle through the seeds the simulation benchmark uses.
constexpr std::uint32_t SEEDS = 16;
// The boss bar shows, as it does once the last boss has arrived.
constexpr const char* BOSS_NAME = "The Hollow Warlord";

// No input reaches the benchmark's run: the scene steers the hero.
class BenchFrontEnd final : public InputlessFrontEnd, public FrameClient {
 public:
  explicit BenchFrontEnd(Platform& platform)
      : platform_(platform), synth_(platform.audio, platform.timers), loop_(platform.graphics, atlas_, *this) {}

  void start() override {
    // Sound on, as in a game with the default settings: the run's effects
    // and the music are scheduled on the page's audio graph (the browser is
    // started without the autoplay restriction).
    synth_.unlock();
    synth_.startMusic();
    buildSpriteAtlas(platform_.graphics, atlas_);
    const PatternId ground = platform_.graphics.createPattern(atlas_.backgroundTile);
    hud_.emplace(platform_.document, platform_.environment, platform_.timers, atlas_);
    loop_.start(ground, clockMs_);
    prepare();
  }

  void frame(double nowMs) override {
    (void)nowMs;
    clockMs_ += FRAME_MS;
    loop_.onFrame(clockMs_);
  }

  void resize(double innerW, double innerH, double devicePixelRatio) override {
    innerH_ = innerH;
    loop_.resize(innerW, innerH, devicePixelRatio);
  }


  // Between frames: a fresh scene every SCENE_FRAMES frames, otherwise the
  // last frame's kills, aged effects and collected gems put back.
  void prepare() {
    if (framesLeft_ == 0) {
      bench::HeavyScene scene;
      scene.seed = 1 + batch_++ % SEEDS;
      scene.sound = &synth_;
      heavy_.reset();
      heavy_ = std::make_unique<bench::HeavyState>(scene);
      heavy_->warmUp();
      hud_->show(heavy_->run());
      hud_->setBoss(BOSS_NAME);
      framesLeft_ = SCENE_FRAMES;
    }
    heavy_->topUp();
    --framesLeft_;
  }

  // What the next frame starts from, for the report.
  double stat(int which) const {
    const Run& run = heavy_->run();
    switch (which) {
      case 0: return heavy_->liveEnemies();
      case 1: return static_cast<double>(run.particles.size());
      case 2: return static_cast<double>(run.texts.size());
      case 3: return heavy_->liveGems();
      case 4: return run.t;
      default: return -1;
    }
  }

  // FrameClient.
  Run* currentRun() override { return &heavy_->run(); }
  Movement movement() override {
    Movement m;
    heavy_->input(m.x, m.y);
    return m;
  }
  // A thumb on the stick in the lower left corner, pushing the way the hero
  // goes, as on a touch screen: the overlay is drawn every frame.
  Stick stick() override {
    Stick s;
    s.active = true;
    s.ox = 2 * Stick::RADIUS;
    s.oy = innerH_ - 2 * Stick::RADIUS;
    const Movement m = movement();
    s.x = s.ox + m.x * Stick::RADIUS;
    s.y = s.oy + m.y * Stick::RADIUS;
    return s;
  }
  void refreshHud(Run& run) override { hud_->update(run); }

 private:
  Platform& platform_;
  Synthesizer synth_;
  SpriteAtlas atlas_;
  FrameLoop loop_;
  std::optional<Hud> hud_;  // built at start-up, after the atlas
  std::unique_ptr<bench::HeavyState> heavy_;
  double clockMs_ = 0;
  double innerH_ = 0;
  int framesLeft_ = 0;
  std::uint32_t batch_ = 0;
};

// The page's one front end, for the benchmark's own exports.
BenchFrontEnd* benchFrontEnd = nullptr;

}  // namespace

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) {
  auto frontEnd = std::make_unique<BenchFrontEnd>(platform);
  benchFrontEnd = frontEnd.get();
  return frontEnd;
}

}  // namespace orvalith

extern "C" {

// Called by the measuring script right before each frame, outside the timed
// and counted part. Draws nothing.
EMSCRIPTEN_KEEPALIVE void orv_bench_prepare() { orvalith::benchFrontEnd->prepare(); }

// 0 live enemies, 1 particles, 2 floating texts, 3 live gems, 4 run clock in
// seconds: what the next frame starts from.
EMSCRIPTEN_KEEPALIVE double orv_bench_stat(int which) { return orvalith::benchFrontEnd->stat(which); }

}  // extern "C"
