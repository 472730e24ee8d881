// The game's front end as the platform entry sees it: the app controller with
// the synthesizer and the real UTC clock it needs, owned together.
#include <memory>

#include "progress/app_controller.h"
#include "audio/synth.h"
#include "platform/system_utc_clock.h"

namespace orvalith {

namespace {

class Game final : public FrontEnd {
 public:
  explicit Game(Platform& platform) : app_(platform, synth_, clock_) {}

  void start() override { app_.start(); }
  void frame(double nowMs) override { app_.frame(nowMs); }
  void resize(double w, double h, double dpr) override { app_.resize(w, h, dpr); }
  bool keyDown(std::string_view key, bool repeat) override { return app_.keyDown(key, repeat); }
  void keyUp(std::string_view key) override { app_.keyUp(key); }
  void blur() override { app_.blur(); }
  bool pointerDown(int id, double x, double y) override { return app_.pointerDown(id, x, y); }
  void pointerMove(int id, double x, double y) override { app_.pointerMove(id, x, y); }
  void pointerUp(int id) override { app_.pointerUp(id); }
  void uiClick(std::string_view act, std::string_view arg, bool disabled) override {
    app_.uiClick(act, arg, disabled);
  }
  void pauseButton() override { app_.pauseButton(); }
  void visibilityHidden() override { app_.visibilityHidden(); }
  void firstPointerPress() override { app_.firstPointerPress(); }

 private:
  // Declared before the controller, which holds references to both.
  Synth synth_;
  SystemUtcClock clock_;
  AppController app_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) { return std::make_unique<Game>(platform); }

}  // namespace orvalith
