/*
 * Keeps the saved fullscreen switch and the page's fullscreen mode in step. set() stores the new
 * value (refreshSave before the write, persist after) and then asks the environment. changed()
 * only stores the value and redraws the switch, because the platform has already acted.
 */
#include "ui/fullscreen_setting.h"

#include "platform/environment.h"
#include "progress/save_record.h"
#include "ui/overlay.h"
#include "ui/screen_actions.h"

namespace orvalith {

FullscreenSetting::FullscreenSetting(SaveRecord& save, ScreenActions& act, Environment& env, Overlay& overlay)
    : save_(save), act_(act), env_(env), overlay_(overlay) {}

bool FullscreenSetting::available() { return env_.fullscreenAvailable(); }

bool FullscreenSetting::on() const { return save_.fullscreen; }

void FullscreenSetting::toggle() {
  if (available()) set(!save_.fullscreen);
}

// Every key other than F11 still goes through press(), so that key can restore a remembered
// setting.
bool FullscreenSetting::keyDown(std::string_view key, bool repeat) {
  if (key != "F11" || !available()) {
    press();
    return false;
  }
  if (!repeat) {
    set(!env_.fullscreen());
    overlay_.setActionClass("fullscreen", "on", save_.fullscreen);
  }
  return true;
}

void FullscreenSetting::press() {
  if (save_.fullscreen && available() && !env_.fullscreen()) env_.setFullscreen(true);
}

void FullscreenSetting::changed(bool on) {
  // An unchanged report returns early, so a change that set() already stored is not written again.
  if (save_.fullscreen == on) return;
  act_.refreshSave();
  save_.fullscreen = on;
  act_.persist();
  overlay_.setActionClass("fullscreen", "on", on);
}

void FullscreenSetting::set(bool on) {
  act_.refreshSave();
  save_.fullscreen = on;
  act_.persist();
  env_.setFullscreen(on);
}

}  // namespace orvalith
