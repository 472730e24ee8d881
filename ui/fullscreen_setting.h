// The "Fullscreen" setting: the save record's switch and the page's
// fullscreen mode kept in step. The settings screen's switch flips the
// remembered setting; F11 asks for the opposite of what the window shows;
// both store the setting and ask the platform. When the page leaves
// fullscreen by the platform's own means (Escape in a browser) the setting
// follows. Where the platform has no fullscreen the switch is not drawn and
// F11 is left to the browser.
//
// Who calls: the menus (the switch as drawn and clicked) and the app
// controller (key and pointer presses, the platform's reports of a change).
#pragma once

#include <string_view>

namespace orvalith {

class Environment;
class Overlay;
class ScreenActions;
struct SaveRecord;

class FullscreenSetting {
 public:
  // Every reference must outlive the setting.
  FullscreenSetting(SaveRecord& save, ScreenActions& act, Environment& env, Overlay& overlay);

  // Whether the platform can go fullscreen: the switch is drawn only then.
  bool available();
  // The remembered setting, as the switch shows it.
  bool on() const;

  // The switch was clicked.
  void toggle();
  // A key press. F11 (not its repeats) toggles what the window shows; it
  // returns true for F11, so the browser's own F11 does not act as well.
  // Any other key restores the remembered setting, as press() does.
  bool keyDown(std::string_view key, bool repeat);
  // A key or pointer press by the player. Browsers let a page enter
  // fullscreen only from inside such a press, so a setting remembered from
  // an earlier visit cannot be restored when the page loads: the first press
  // restores it instead. While a request is refused (the setting is on and
  // the page is not fullscreen) each press asks again.
  void press();
  // The platform reports that the page entered (on) or left fullscreen. The
  // setting follows and is stored, and a switch on show is redrawn.
  void changed(bool on);

 private:
  void set(bool on);

  SaveRecord& save_;
  ScreenActions& act_;
  Environment& env_;
  Overlay& overlay_;
};

}  // namespace orvalith
