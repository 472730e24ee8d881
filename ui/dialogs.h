// The dialogs over a run: the level-up choice, the pause dialog and the
// results. The world stays drawn behind them. The level-up dialog's offers
// are kept here, so the number keys and "choose" know what is on show.
//
// Who calls: the app controller (level-up from the run's event, pause from a
// pause request, results when a run is banked), through the Screens
// dispatcher for the results and the actions of these dialogs.
#pragma once

#include <string_view>

#include "sim/records.h"

namespace orvalith {

class Environment;
struct BoardSend;
class Overlay;
class Run;
class ScreenActions;
struct RunResults;
struct SpriteAtlas;

class Dialogs {
 public:
  // Every reference must outlive the dialogs.
  Dialogs(ScreenActions& act, Overlay& overlay, Environment& env, const SpriteAtlas& atlas);
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  // Called from inside the run's step or choose with the list it raised; the
  // list is copied, so it may die when the call returns.
  void showLevelUp(const OfferList& offers, const Run& run);
  void showPause();
  // board: the part that sends a daily run to today's board.
  void showResults(const RunResults& results, const BoardSend& board);

  // The action "choose" with its data-arg, the offer's position: hands the
  // choice to the app controller, then closes the dialog unless the run
  // raised its next list meanwhile. Ignored when it names no offer on show.
  void choose(std::string_view arg);

  // The offers of the open level-up dialog; count 0 when none is open.
  const OfferList& currentOptions() const { return currentOptions_; }
  // Forgets the offers: the number keys must not pick one behind another
  // screen.
  void clearOptions();

 private:
  // Every change of currentOptions_ goes through this and clearOptions,
  // which give the new list a new serial: choose tells by the serial whether
  // a new list arrived while the app controller applied the choice.
  void setOptions(const OfferList& offers);

  ScreenActions& act_;
  Overlay& overlay_;
  Environment& env_;
  const SpriteAtlas& atlas_;

  OfferList currentOptions_;
  unsigned optionsSerial_ = 0;
};

}  // namespace orvalith
