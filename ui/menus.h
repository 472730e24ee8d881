// The screens between runs (main menu, how to play, the Forge, heroes, shop,
// settings) and the menu rules that change the save record: Forge purchases,
// hero unlock and selection, the settings' switches, volumes and key
// bindings, and the two-press reset.
// The record is changed in place, then stored through ScreenActions::persist.
//
// Who calls: the Screens dispatcher, for the actions of these screens and
// when the main menu is to show.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "progress/key_bindings.h"
#include "ui/board_markup.h"
#include "ui/progress_markup.h"
#include "ui/fullscreen_setting.h"
#include "ui/history_markup.h"
#include "ui/replay_markup.h"

namespace orvalith {

class Environment;
class Overlay;
class ScreenActions;
class Synth;
class UtcClock;
struct SaveRecord;
struct SpriteAtlas;

class Menus {
 public:
  // Every reference must outlive the menus. save is the app controller's one
  // record.
  Menus(SaveRecord& save, ScreenActions& act, Overlay& overlay, Synth& synth, Environment& env,
        const SpriteAtlas& atlas, const UtcClock& clock);
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  void showMenu();
  void showHow();
  void showForge();
  void showHeroes();
  void showShop();
  // inRun: opened from the pause dialog (no reset, no progress file, Back
  // returns to pause).
  void showSettings(bool inRun);
  // Over the menus: stored progress could not be read and was kept; the
  // confirmation of an import, naming what it replaces; why a file cannot
  // be imported.
  void showUnreadableSave();
  void showImportConfirm(const ProgressSummary& now, const ProgressSummary& incoming);
  void showImportRefusal(std::string_view refusal);
  // Draws the menu screen on show again, when the last thing written over
  // the overlay was one of these screens: the record changed under it (by
  // another window).
  void redraw();

  // The actions "buy", "hero" and "toggle" with their data-arg. Impossible
  // requests (maxed, unaffordable, unknown ids) do nothing: their buttons are
  // already disabled, so only a forged click could send them.
  void buy(std::string_view id);
  void pickHero(std::string_view id);
  // key: a switch of the run's settings, "flashes" (Fewer flashes) or
  // "focus-pause".
  void toggle(std::string_view key);
  // The action "volume": arg "music" or "effects", then ":+", ":-" (a step)
  // or ":" and a value (a mark pressed or dragged over); steppedVolume.
  void volume(std::string_view arg);

  // The Controls part. "rebind" (arg an action's id) waits for the action's
  // new key; the next key pressed (bindKey) is bound, unless it is taken by
  // another action or cannot be bound (the part says so and goes on
  // waiting); Escape, a pad's Back or any other action stops waiting.
  // "keys-reset" binds the defaults again.
  void rebind(std::string_view id);
  // A key press while an action waits for its key: returns false when none
  // waits (the key goes on as usual).
  bool bindKey(std::string_view key, std::string_view code);
  bool waitingForKey() const { return listening_ >= 0; }
  // Stops waiting and draws the settings again (Escape, a pad's Back).
  void stopWaiting();
  // Stops waiting without drawing: another action follows, which draws.
  void forgetWaiting() {
    listening_ = -1;
    keyNote_.clear();
  }
  void resetKeys();
  // The action "reset": the first tap arms it, the second in a row erases
  // the record and stores it. Returns true when it erased (the caller then
  // shows the main menu).
  bool reset();

  // The action "fullscreen": the settings screen's "Fullscreen" switch,
  // drawn only where the platform offers fullscreen.
  void toggleFullscreen();
  FullscreenSetting& fullscreen() { return fullscreen_; }

  // Whether the menus are opened from a run (the settings screen redraws in
  // the same mode). The dispatcher sets it when a run is shown and when one
  // ends; the screens here set it themselves.
  bool inRun() const { return inRun_; }
  void setInRun(bool inRun) { inRun_ = inRun; }
  // Whether a run's world stays behind the screens (the results of a run
  // on show): they then dim and blur it as a dialog does, instead of
  // standing over its frozen last frame. Set by the dispatcher.
  void setOverWorld(bool over) { overWorld_ = over; }
  bool resetArmed() const { return resetArmed_; }

  // The kept replays the main menu offers; set by the app controller when
  // they change, read when the menu is drawn.
  void setReplayShelf(ReplayShelf shelf) { replayShelf_ = std::move(shelf); }
  // The unfinished run the main menu offers to resume (none: no button);
  // set by the app controller when it changes.
  void setUnfinishedRun(std::optional<UnfinishedRunShown> run) { unfinished_ = std::move(run); }
  // The short "Restoring…" notice while a run is rebuilt.
  void showRestoring();

  // Today's board (ui/board_markup.h). updateBoard keeps a new view and
  // draws it only while the board is the screen on show (an answer that
  // comes after the player left it changes nothing visible).
  void showBoard(BoardView view);
  void updateBoard(BoardView view);
  bool boardShown() const;
  const BoardView& boardView() const { return board_; }
  // The Runs screen (ui/history_markup.h): the kept history, with the rows
  // whose replay is kept.
  void showRuns(RunsView view);
  // Over the menus: the name asked for before a run is sent to the board.
  void showNameDialog(std::string_view name, NameFault fault);

 private:
  std::string goldPill();
  std::string topbar();  // Back to the menu, then the gold pill
  // Writes a screen and remembers it for redraw() (none: a dialog that is
  // not drawn again).
  void set(void (Menus::*screen)(), std::string_view markup, std::string_view overlayClass = "");
  void showSettingsAgain();
  void showBoardAgain();
  void showRunsAgain();

  SaveRecord& save_;
  ScreenActions& act_;
  Overlay& overlay_;
  Synth& synth_;
  Environment& env_;
  const SpriteAtlas& atlas_;
  const UtcClock& clock_;
  FullscreenSetting fullscreen_;

  // The screen written last, and the overlay's write count just after.
  void (Menus::*shown_)() = nullptr;
  unsigned shownAt_ = 0;

  bool inRun_ = false;
  bool overWorld_ = false;
  bool resetArmed_ = false;
  // The Controls part: the action waiting for its key (-1: none), why the
  // last key was refused, and the key values the bound codes were pressed
  // as (a name for the key where the platform cannot tell the layout's).
  int listening_ = -1;
  std::string keyNote_;
  std::array<std::pair<std::string, std::string>, KEY_ACTION_COUNT> learned_;  // code, key value
  ReplayShelf replayShelf_;
  std::optional<UnfinishedRunShown> unfinished_;
  BoardView board_;
  RunsView runs_;
};

}  // namespace orvalith
