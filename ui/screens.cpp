#include "ui/screens.h"

#include <string>

#include "audio/synth.h"
#include "ui/board_actions.h"
#include "ui/history_actions.h"
#include "ui/replay_actions.h"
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

namespace {

// The actions that lead back from a screen, in the order they are looked for:
// the menu screens' and the results' way to the main menu, the in-run
// settings' way back to the pause dialog, the pause dialog's resume, the way
// out of a replay's end or of a file's refusal, and the import dialogs' and
// the board name dialog's way back to where they were opened from.
constexpr std::string_view BACK_ACTIONS[] = {"menu",         "back-pause",    "resume",
                                             "replay-leave", "import-cancel", "board-name-cancel"};

}  // namespace

void Screens::uiClick(std::string_view act, std::string_view arg, bool disabled) {
  overlay_.focus().follow(act, arg);
  // A click into a text field is for typing: the field's action is pressed
  // by Enter or its dialog's button.
  const ScreenAction* clicked = overlay_.focus().focused();
  if (clicked != nullptr && clicked->field && clicked->act == act) return;
  press(act, arg, disabled);
}

bool Screens::typing(std::string_view key) const {
  const ScreenAction* focused = overlay_.focus().focused();
  if (focused == nullptr || !focused->field) return false;
  return key != "Tab" && key != "ArrowUp" && key != "ArrowDown" && key != "Enter" && key != "Escape";
}

void Screens::press(std::string_view act, std::string_view arg, bool disabled) {
  if (disabled) return;
  synth_.unlock();
  handle(act, arg);
}

bool Screens::keyDown(std::string_view key, bool shift, bool repeat) {
  const OfferList& offers = dialogs_.currentOptions();
  if (offers.count > 0 && key.size() == 1 && key[0] >= '1' && key[0] <= '3') {
    const int index = key[0] - '1';
    if (index >= offers.count) return false;
    const char arg[2] = {static_cast<char>('0' + index), '\0'};
    handle("choose", std::string_view(arg, 1));
    return true;
  }
  if (!showing()) return false;
  const std::optional<Nav> nav = navForKey(key, shift);
  if (!nav) return false;
  if (repeat && (*nav == Nav::Activate || *nav == Nav::Back)) return true;
  return navigate(*nav);
}

bool Screens::navigate(Nav nav) {
  Focus& focus = overlay_.focus();
  if (!focus.showing()) return false;
  // The first key after pointer use shows the ring where the focus is.
  const bool revealed = focus.keysInUse();
  const ScreenAction* target = nullptr;
  const ScreenAction* focused = focus.focused();
  if (nav == Nav::Back && menus_.waitingForKey()) {
    // A pad cannot give a key: its Back leaves the wait, not the screen.
    menus_.stopWaiting();
    return true;
  }
  if (!revealed && (nav == Nav::Left || nav == Nav::Right) && focused != nullptr && focused->act == "volume") {
    // Left and right step a focused volume instead of leaving it.
    const std::string arg = focused->arg + (nav == Nav::Right ? ":+" : ":-");
    press("volume", arg, focused->disabled);
    return true;
  }
  if (nav == Nav::Activate) {
    // The browser follows a focused link itself: the key is left to it.
    if (focused != nullptr && focused->act == Focus::LINK_ACTION) return false;
    target = focus.focused();
  } else if (nav == Nav::Back) {
    for (std::string_view act : BACK_ACTIONS) {
      if ((target = focus.find(act)) != nullptr) break;
    }
  } else {
    if (!revealed) focus.move(nav);
    return true;
  }
  if (target != nullptr) {
    // The action may replace the screen, and with it the focus's list.
    const ScreenAction pressed = *target;
    press(pressed.act, pressed.arg, pressed.disabled);
  }
  return true;
}

void Screens::handle(std::string_view action, std::string_view argument) {
  synth_.play(Sfx::Ui, 0);
  // Any action but choosing a row of the Controls ends the wait for a key.
  if (action != "rebind") menus_.forgetWaiting();
  // Every action of the interface and who performs it. Replay, board and
  // history actions do nothing until their handlers are set.
  using Perform = void (*)(Screens&, std::string_view arg);
  struct Route {
    std::string_view action;
    Perform perform;
  };
  static constexpr Route ROUTES[] = {
      {"play", [](Screens& s, std::string_view) { s.act_.start(false); }},
      {"daily", [](Screens& s, std::string_view) { s.act_.start(true); }},
      {"menu", [](Screens& s, std::string_view) { s.act_.menu(); }},
      {"forge", [](Screens& s, std::string_view) { s.menus_.showForge(); }},
      {"heroes", [](Screens& s, std::string_view) { s.menus_.showHeroes(); }},
      {"shop", [](Screens& s, std::string_view) { s.menus_.showShop(); }},
      {"settings", [](Screens& s, std::string_view) { s.menus_.showSettings(false); }},
      {"how", [](Screens& s, std::string_view) { s.menus_.showHow(); }},
      {"buy", [](Screens& s, std::string_view arg) { s.menus_.buy(arg); }},
      {"hero", [](Screens& s, std::string_view arg) { s.menus_.pickHero(arg); }},
      {"toggle", [](Screens& s, std::string_view arg) { s.menus_.toggle(arg); }},
      {"fullscreen", [](Screens& s, std::string_view) { s.menus_.toggleFullscreen(); }},
      {"volume", [](Screens& s, std::string_view arg) { s.menus_.volume(arg); }},
      {"rebind", [](Screens& s, std::string_view arg) { s.menus_.rebind(arg); }},
      {"keys-reset", [](Screens& s, std::string_view) { s.menus_.resetKeys(); }},
      {"reset",
       [](Screens& s, std::string_view) {
         if (s.menus_.reset()) s.showMenu();
       }},
      {"choose",
       [](Screens& s, std::string_view arg) {
         // A further level-up dialog is a new choice: it starts at its first
         // offer.
         s.overlay_.focus().restart();
         s.dialogs_.choose(arg);
       }},
      {"resume",
       [](Screens& s, std::string_view) {
         s.overlay_.close();
         s.act_.resume();
       }},
      {"pause-settings", [](Screens& s, std::string_view) { s.menus_.showSettings(true); }},
      {"back-pause", [](Screens& s, std::string_view) { s.dialogs_.showPause(); }},
      {"quit",
       [](Screens& s, std::string_view) {
         s.overlay_.close();
         s.act_.quit();
       }},
      {"resume-run", [](Screens& s, std::string_view) { s.act_.resumeRun(); }},
      {"export-save", [](Screens& s, std::string_view) { s.act_.exportProgress(); }},
      {"import-save", [](Screens& s, std::string_view) { s.act_.importProgress(); }},
      {"import-confirm", [](Screens& s, std::string_view) { s.act_.confirmImport(); }},
      {"import-cancel", [](Screens& s, std::string_view) { s.menus_.showSettings(false); }},
      {"board", [](Screens& s, std::string_view) { if (s.board_) s.board_->openBoard(); }},
      {"board-refresh", [](Screens& s, std::string_view) { if (s.board_) s.board_->openBoard(); }},
      {"board-watch",
       [](Screens& s, std::string_view arg) { if (s.board_) s.board_->watchBoardRun(arg); }},
      {"board-send", [](Screens& s, std::string_view) { if (s.board_) s.board_->sendRun(false); }},
      {"board-send-kept", [](Screens& s, std::string_view) { if (s.board_) s.board_->sendRun(true); }},
      {"board-name", [](Screens& s, std::string_view) { if (s.board_) s.board_->nameEntered(); }},
      {"board-name-ok", [](Screens& s, std::string_view) { if (s.board_) s.board_->nameEntered(); }},
      {"board-name-cancel",
       [](Screens& s, std::string_view) { if (s.board_) s.board_->nameCancelled(); }},
      {"board-rename", [](Screens& s, std::string_view) { if (s.board_) s.board_->renamePlayer(); }},
      {"runs", [](Screens& s, std::string_view) { if (s.history_) s.history_->openRuns(); }},
      {"run-watch",
       [](Screens& s, std::string_view arg) { if (s.history_) s.history_->watchPastRun(arg); }},
      {"watch",
       [](Screens& s, std::string_view arg) { if (s.replay_) s.replay_->watchReplay(arg); }},
      {"export-replay", [](Screens& s, std::string_view) { if (s.replay_) s.replay_->exportReplay(); }},
      {"import-replay", [](Screens& s, std::string_view) { if (s.replay_) s.replay_->importReplay(); }},
      {"replay-speed",
       [](Screens& s, std::string_view arg) {
         const int speed = arg == "1" ? 1 : arg == "2" ? 2 : arg == "4" ? 4 : 0;
         if (s.replay_) s.replay_->replaySpeed(speed);
       }},
      {"replay-pause",
       [](Screens& s, std::string_view) { if (s.replay_) s.replay_->toggleReplayPause(); }},
      {"replay-again", [](Screens& s, std::string_view) { if (s.replay_) s.replay_->replayAgain(); }},
      {"replay-leave", [](Screens& s, std::string_view) { if (s.replay_) s.replay_->leaveReplay(); }},
  };
  for (const Route& route : ROUTES) {
    if (route.action == action) {
      route.perform(*this, argument);
      return;
    }
  }
}

void Screens::showHud(const Run& run) {
  overlay_.close();
  menus_.setInRun(true);
  menus_.setOverWorld(false);
  dialogs_.clearOptions();
  hud_.show(run);
}

void Screens::showMenu() {
  menus_.setOverWorld(false);
  dialogs_.clearOptions();
  hud_.hide();
  menus_.showMenu();
}

void Screens::showResults(const RunResults& results, const BoardSend& board) {
  menus_.setInRun(false);
  menus_.setOverWorld(true);
  hud_.hide();
  dialogs_.showResults(results, board);
}

}  // namespace orvalith
