#include "ui/screens.h"

#include "audio/synth.h"
#include "ui/board_actions.h"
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
  if (nav == Nav::Activate) {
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
    // A further level-up dialog is a new choice: it starts at its first offer.
    overlay_.focus().restart();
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
  } else if (action == "resume-run") {
    act_.resumeRun();
  } else if (action == "export-save") {
    act_.exportProgress();
  } else if (action == "import-save") {
    act_.importProgress();
  } else if (action == "import-confirm") {
    act_.confirmImport();
  } else if (action == "import-cancel") {
    menus_.showSettings(false);
  } else if (action.starts_with("board")) {
    handleBoard(action, arg);
  } else {
    handleReplay(action, arg);
  }
}

void Screens::handleBoard(std::string_view action, std::string_view arg) {
  if (!board_) return;
  if (action == "board" || action == "board-refresh") {
    board_->openBoard();
  } else if (action == "board-watch") {
    board_->watchBoardRun(arg);
  } else if (action == "board-send") {
    board_->sendRun(false);
  } else if (action == "board-send-kept") {
    board_->sendRun(true);
  } else if (action == "board-name" || action == "board-name-ok") {
    board_->nameEntered();
  } else if (action == "board-name-cancel") {
    board_->nameCancelled();
  } else if (action == "board-rename") {
    board_->renamePlayer();
  }
}

void Screens::handleReplay(std::string_view action, std::string_view arg) {
  if (!replay_) return;
  if (action == "watch") {
    replay_->watchReplay(arg);
  } else if (action == "export-replay") {
    replay_->exportReplay();
  } else if (action == "import-replay") {
    replay_->importReplay();
  } else if (action == "replay-speed") {
    replay_->replaySpeed(arg == "1" ? 1 : arg == "2" ? 2 : arg == "4" ? 4 : 0);
  } else if (action == "replay-pause") {
    replay_->toggleReplayPause();
  } else if (action == "replay-again") {
    replay_->replayAgain();
  } else if (action == "replay-leave") {
    replay_->leaveReplay();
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

void Screens::showResults(const RunResults& results, const BoardSend& board) {
  menus_.setInRun(false);
  hud_.hide();
  dialogs_.showResults(results, board);
}

}  // namespace orvalith
