// The interface over the world: the overlay layer #ui with every menu and
// dialog, the heads-up display and the toast stack. Screens are written into
// #ui whole, as markup; taps on elements carrying data-act come back through
// uiClick() and are dispatched by handle(). The HUD and the toast stack are
// fixed elements of the page that are only updated here.
//
// One Screens lives for the life of the page, built by the app controller at
// start-up. Everything runs on the page's one thread: input handlers, timers
// and the app controller's calls come one after another.
//
// Split by subject: screens.cpp (construction, set/close, actions, input),
// hud.cpp (HUD and toasts), menus.cpp (menu screens and their rules),
// dialogs.cpp (level-up, pause, results).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/document.h"
#include "sim/records.h"

namespace orvalith {

class Environment;
class Run;
class ScreenActions;
class Synth;
class Timers;
class UtcClock;
struct RunResults;
struct SaveRecord;
struct SpriteAtlas;

class Screens {
 public:
  // Every reference must outlive the controller. save is the app controller's
  // one record: the menus read and change it in place. Looks up the overlay
  // layer, the HUD and its parts once, here.
  Screens(SaveRecord& save, ScreenActions& act, Document& doc, Synth& synth, Environment& env, Timers& timers,
          const SpriteAtlas& atlas, const UtcClock& clock);
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // --- Input, forwarded by the page ---------------------------------------

  // A click inside #ui on (or inside) an element carrying data-act. Clicks
  // on a disabled element are ignored before any sound; otherwise the click
  // unlocks the audio output (it is a user gesture) and is handled.
  void uiClick(std::string_view act, std::string_view arg, bool disabled);
  // Keys "1" to "3" pick an offer while a level-up dialog shows one at that
  // position. Returns whether the key was used.
  bool keyDown(std::string_view key);
  // A click on the HUD's pause button: calls onPauseButton as it is now.
  void pauseButton() { onPauseButton(); }
  // Replaced by the app controller with its pause request.
  std::function<void()> onPauseButton = [] {};

  // Plays the "ui" sound, then performs the named action; a name that is no
  // action does nothing more.
  void handle(std::string_view action, std::string_view arg);

  // --- The overlay layer --------------------------------------------------

  // #ui gets exactly overlayClass as its classes and markup as its contents,
  // scrolled to the top.
  void set(std::string_view markup, std::string_view overlayClass = "");
  // Hides #ui and empties it.
  void close();

  // --- Heads-up display and toasts (hud.cpp) ------------------------------

  // A run starts: overlay closed, HUD shown with no boss, full refresh.
  void showHud(const Run& run);
  // Every displayed frame while a run exists. Writes the two bar widths;
  // everything else only when level, whole second, kills, gold or loadout
  // changed. Allocation-free when nothing changed.
  void updateHud(const Run& run);
  // The boss fill only, while the run's boss is alive.
  void bossBar(const Run& run);
  // A boss arrived (its name) or died (nullptr or "").
  void setBoss(const char* name);
  // A short notice at the bottom; icon is an icon id, or nullptr/"" for none.
  // At most three show at once; each fades after 2.6 s and goes after 3.1 s.
  void toast(std::string_view text, const char* icon = nullptr);

  // --- Menu screens (menus.cpp) -------------------------------------------

  void showMenu();
  void showHow();
  void showForge();
  void showHeroes();
  void showShop();
  // inRun: opened from the pause dialog (no reset, Back returns to pause).
  void showSettings(bool inRun);

  // --- In-run dialogs (dialogs.cpp) ---------------------------------------

  // Called from inside the run's step or choose with the list it raised; the
  // list is copied, so it may die when the call returns.
  void showLevelUp(const OfferList& offers, const Run& run);
  void showPause();
  void showResults(const RunResults& results);

  // --- State the app controller and tests read ----------------------------

  // The offers of the open level-up dialog; count 0 when none is open.
  const OfferList& currentOptions() const { return currentOptions_; }
  bool inRun() const { return inRun_; }
  bool resetArmed() const { return resetArmed_; }

 private:
  // Every change of currentOptions_ goes through these two, which give the
  // new list a new serial: "choose" tells by the serial whether a new list
  // arrived while the app controller applied the choice.
  void setOptions(const OfferList& offers);
  void clearOptions();

  void choose(std::string_view arg);
  void buy(std::string_view id);
  void pickHero(std::string_view id);
  void toggle(std::string_view key);
  void reset();

  std::string grouped(double n);
  std::string goldPill();
  std::string topbar();  // Back to the menu, then the gold pill
  // Writes a bar's width unless it already reads the same; last is the text
  // written before.
  void writeWidth(ElementId el, std::string& last, double percent);
  void buildHudKey(const Run& run);
  void writeLoadout(const Run& run);

  SaveRecord& save_;
  ScreenActions& act_;
  Document& doc_;
  Synth& synth_;
  Environment& env_;
  Timers& timers_;
  const SpriteAtlas& atlas_;
  const UtcClock& clock_;

  ElementId root_;
  ElementId hud_;
  ElementId xpFill_, lvl_, loadout_, timer_, kills_, gold_;
  ElementId boss_, bossName_, bossFill_;
  ElementId toasts_;

  OfferList currentOptions_;
  unsigned optionsSerial_ = 0;
  bool inRun_ = false;
  bool resetArmed_ = false;

  // The HUD's change key: lastHud_ of the last full refresh ("" forces the
  // next), hudKey_ the one being built. Both keep their capacity, so a frame
  // without change allocates nothing.
  std::string lastHud_;
  std::string hudKey_;
  // The bar widths as last written ("" until the first write).
  std::string xpWidth_;
  std::string bossWidth_;
};

}  // namespace orvalith
