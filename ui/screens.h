// The interface over the world, as one dispatcher over three parts: the HUD
// and toasts (Hud), the screens between runs (Menus) and the dialogs over a
// run (Dialogs), which share the overlay layer #ui. Screens are written into
// #ui whole, as markup; taps on elements carrying data-act come back through
// uiClick() and are dispatched by handle() to the part that owns the action,
// or to the app controller through ScreenActions.
//
// One Screens lives for the life of the page, built by the app controller at
// start-up. Everything runs on the page's one thread: input handlers, timers
// and the app controller's calls come one after another. A call that concerns
// one part goes to it directly (hud(), menus(), dialogs()); the changes below
// span several.
#pragma once

#include <functional>
#include <string_view>

#include "ui/board_markup.h"
#include "ui/dialogs.h"
#include "ui/focus.h"
#include "ui/hud.h"
#include "ui/menus.h"
#include "ui/overlay.h"

namespace orvalith {

class BoardActions;
class Document;
class HistoryActions;
class Environment;
class ReplayActions;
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
  // A key press, offered here before the controls see it. While a screen or
  // dialog shows, the keys of navForKey drive it (Tab, Shift+Tab and the
  // arrows move the focus, Enter and Space press it, Escape goes back;
  // repeats of a held Enter or Escape are used but do nothing, so holding
  // Escape cannot pause and resume in turn), and "1" to "3" pick an offer
  // while a level-up dialog shows one at that position. shift: whether Shift
  // is held. Returns whether the key was used; an unused key goes on to the
  // controls (movement, pause).
  bool keyDown(std::string_view key, bool shift = false, bool repeat = false);
  // Whether key is typed into the text field that has the focus: every key
  // but those that leave or press it (Tab, the up and down arrows, Enter,
  // Escape). Such keys belong to the field alone: the page keeps their
  // default action (the character, the caret's move) and the run never
  // sees them.
  bool typing(std::string_view key) const;

  // Keyboard and gamepad navigation of the screen or dialog on show: shows
  // the focus ring (a move that finds it hidden moves nothing), moves the
  // focus (Focus::move), presses the focused action exactly
  // as a click on it would (a disabled one does nothing), or presses the
  // screen's back action ("menu", "back-pause", "resume", "replay-leave" or
  // "import-cancel", the first of them on show; none on the main menu and
  // the level-up dialog). Every screen written into the overlay counts, the
  // replay viewer's too. Returns
  // whether a screen or dialog was on show to take it; while only the HUD
  // shows it returns false and the run has the input.
  bool navigate(Nav nav);
  // Whether a screen or dialog is on show: from the main menu at start-up on,
  // except while the overlay is closed over a running run.
  bool showing() const { return overlay_.focus().showing(); }
  // The screen's focus: which action navigate would press.
  const Focus& focus() const { return overlay_.focus(); }
  // The one overlay layer, for screens drawn outside these parts (the
  // replay viewer's), which are then navigated like every other.
  Overlay& overlay() { return overlay_; }
  // A pointer was pressed anywhere on the page: the focus ring hides until
  // the next key or pad button.
  void pointerPressed() { overlay_.focus().pointerInUse(); }
  // A click on the HUD's pause button: calls onPauseButton as it is now.
  void pauseButton() { onPauseButton(); }
  // Replaced by the app controller with its pause request.
  std::function<void()> onPauseButton = [] {};

  // Plays the "ui" sound, then performs the named action; a name that is no
  // action does nothing more.
  void handle(std::string_view action, std::string_view arg);

  // Where the replay actions go (replay_actions.h); until set they do
  // nothing. replay must outlive the controller.
  void setReplayActions(ReplayActions& replay) { replay_ = &replay; }
  // Where the daily board's actions go (board_actions.h); until set they do
  // nothing. board must outlive the controller.
  void setBoardActions(BoardActions& board) { board_ = &board; }
  // Where the Runs screen's actions go (history_actions.h); until set they
  // do nothing. history must outlive the controller.
  void setHistoryActions(HistoryActions& history) { history_ = &history; }

  // --- Changes that span the parts ----------------------------------------

  // A run starts: overlay closed, no offers, HUD shown fresh.
  void showHud(const Run& run);
  // HUD hidden, no offers, the main menu.
  void showMenu();
  // The run is banked: HUD hidden, the results dialog, with the part that
  // sends a daily run to today's board.
  void showResults(const RunResults& results, const BoardSend& board = {});

  // --- The parts ----------------------------------------------------------

  Hud& hud() { return hud_; }
  Menus& menus() { return menus_; }
  Dialogs& dialogs() { return dialogs_; }
  // Counts what was written over the overlay: whoever showed something
  // there tells by it whether that is still on show.
  unsigned writes() const { return overlay_.writes(); }
  // What the player typed into the field on show whose data-act is act.
  std::string fieldText(std::string_view act) { return overlay_.fieldText(act); }
  // Whether a run is on show (from showHud until the menu or the results).
  bool inRun() const { return menus_.inRun(); }

 private:
  // A press of an action, by click or key: disabled ones are ignored before
  // any sound; otherwise it unlocks the audio output (a user gesture) and is
  // handled.
  void press(std::string_view act, std::string_view arg, bool disabled);

  ScreenActions& act_;
  ReplayActions* replay_ = nullptr;
  BoardActions* board_ = nullptr;
  HistoryActions* history_ = nullptr;
  Synth& synth_;
  Overlay overlay_;
  Hud hud_;
  Menus menus_;
  Dialogs dialogs_;
};

}  // namespace orvalith
