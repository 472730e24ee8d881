// The glue at the top of the front end: starts the program in its fixed
// order, owns the one save record and the current run, carries out what the
// screens ask for, starts runs (ordinary or daily), wires each run's events to
// the interface, banks the rewards when a run ends, and decides when a run may
// be paused. It is also the frame loop's source of the run, the movement and
// the stick.
//
// Who calls: the platform entry, through the FrontEnd interface (start-up,
// frames, input; makeFrontEnd builds it); the Screens controller, through
// ScreenActions; runs, through RunEvents; the frame loop, through
// FrameClient; timers it sets itself (end of run, hint toasts).
#pragma once

#include <memory>
#include <optional>

#include "audio/synth.h"
#include "platform/front_end.h"
#include "progress/run_rewards.h"
#include "progress/save_record.h"
#include "render/frame_client.h"
#include "render/frame_loop.h"
#include "render/sprite_atlas.h"
#include "sim/daily.h"
#include "sim/run.h"
#include "ui/controls.h"
#include "ui/screen_actions.h"
#include "ui/screens.h"

namespace orvalith {

class AppController final : public FrontEnd, public ScreenActions, public FrameClient {
 public:
  // platform must outlive the controller; the controller owns the sound and
  // the clock (the real ones, or test doubles).
  AppController(Platform& platform, std::unique_ptr<Synth> synth, std::unique_ptr<const UtcClock> clock);
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  // FrontEnd: the platform's events.
  void start() override;
  void frame(double nowMs) override;
  void resize(double innerW, double innerH, double devicePixelRatio) override;
  bool keyDown(std::string_view key, bool repeat) override;
  void keyUp(std::string_view key) override;
  void blur() override;
  bool pointerDown(int id, double clientX, double clientY) override;
  void pointerMove(int id, double clientX, double clientY) override;
  void pointerUp(int id) override;
  void uiClick(std::string_view act, std::string_view arg, bool disabled) override;
  void pauseButton() override;
  void visibilityHidden() override;
  void firstPointerPress() override;
  void fullscreenChanged(bool on) override;

  // ScreenActions: what the interface asks for.
  void start(bool daily) override { startRun(daily); }
  void persist() override;
  void choose(int index) override;
  void resume() override;
  void quit() override;
  void menu() override;

  // FrameClient: what the frame loop asks each frame.
  Run* currentRun() override { return run_.get(); }
  Movement movement() override { return controls_.move(); }
  Stick stick() override { return controls_.stick(); }
  void refreshHud(Run& run) override;

  void startRun(bool daily);
  // Called by the end-of-run timer; works on whatever run is current then.
  void endRun(bool win);
  // From a pause key, the pause button or the page becoming hidden: only a
  // run that exists, is not over and is not paused (so never over a level-up
  // choice) is paused.
  void pauseRequest();

  SaveRecord& save() { return save_; }
  Screens& screens() { return *screens_; }
  Controls& controls() { return controls_; }
  bool dailyRun() const { return daily_; }

 private:
  // Forwards one run's events to the interface and to the end-of-run timer.
  class RunEventsToUi final : public RunEvents {
   public:
    explicit RunEventsToUi(AppController& app) : app_(app) {}
    void levelUp(const OfferList& offers) override;
    void toast(std::string_view text, const char* icon) override;
    void boss(const char* name) override;
    void end(bool win) override;
    void revive() override;

   private:
    AppController& app_;
  };

  Platform& platform_;
  // Declared before everything that holds a reference to them (the screens,
  // the run).
  std::unique_ptr<Synth> synth_;
  std::unique_ptr<const UtcClock> clock_;
  SpriteAtlas atlas_;
  SaveRecord save_;
  Controls controls_;
  FrameLoop frameLoop_;
  std::optional<Screens> screens_;  // built at start-up, once the save is loaded
  RunEventsToUi events_{*this};
  std::unique_ptr<Run> run_;
  bool daily_ = false;
};

}  // namespace orvalith
