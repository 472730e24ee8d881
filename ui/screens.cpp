#include "ui/screens.h"

#include "audio/synth.h"
#include "ui/screen_actions.h"

namespace orvalith {

Screens::Screens(SaveRecord& save, ScreenActions& act, Document& doc, Synth& synth, Environment& env,
                 Timers& timers, const SpriteAtlas& atlas, const UtcClock& clock)
    : act_(act),
      synth_(synth),
      overlay_(doc),
      hud_(doc, env, timers, atlas),
      menus_(save, act, overlay_, synth, env, atlas, clock),
      dialogs_(act, overlay_, env, atlas) {}

void Screens::uiClick(std::string_view act, std::string_view arg, bool disabled) {
  if (disabled) return;
  synth_.unlock();
  handle(act, arg);
}

bool Screens::keyDown(std::string_view key) {
  const OfferList& offers = dialogs_.currentOptions();
  if (offers.count == 0 || key.size() != 1 || key[0] < '1' || key[0] > '3') return false;
  const int index = key[0] - '1';
  if (index >= offers.count) return false;
  const char arg[2] = {static_cast<char>('0' + index), '\0'};
  handle("choose", std::string_view(arg, 1));
  return true;
}

void Screens::handle(std::string_view action, std::string_view arg) {
  synth_.play(Sfx::Ui, 0);
  if (action == "play") {
    act_.start(false);
  } else if (action == "daily") {
    act_.start(true);
  } else if (action == "menu") {
    act_.menu();
  } else if (action == "forge") {
    menus_.showForge();
  } else if (action == "heroes") {
    menus_.showHeroes();
  } else if (action == "shop") {
    menus_.showShop();
  } else if (action == "settings") {
    menus_.showSettings(false);
  } else if (action == "how") {
    menus_.showHow();
  } else if (action == "buy") {
    menus_.buy(arg);
  } else if (action == "hero") {
    menus_.pickHero(arg);
  } else if (action == "toggle") {
    menus_.toggle(arg);
  } else if (action == "fullscreen") {
    menus_.toggleFullscreen();
  } else if (action == "reset") {
    if (menus_.reset()) showMenu();
  } else if (action == "choose") {
    dialogs_.choose(arg);
  } else if (action == "resume") {
    overlay_.close();
    act_.resume();
  } else if (action == "pause-settings") {
    menus_.showSettings(true);
  } else if (action == "back-pause") {
    dialogs_.showPause();
  } else if (action == "quit") {
    overlay_.close();
    act_.quit();
  }
}

void Screens::showHud(const Run& run) {
  overlay_.close();
  menus_.setInRun(true);
  dialogs_.clearOptions();
  hud_.show(run);
}

void Screens::showMenu() {
  dialogs_.clearOptions();
  hud_.hide();
  menus_.showMenu();
}

void Screens::showResults(const RunResults& results) {
  menus_.setInRun(false);
  hud_.hide();
  dialogs_.showResults(results);
}

}  // namespace orvalith
