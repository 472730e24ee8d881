// The heads-up display over a run and the toast stack: fixed elements of the
// page that are only updated here. update() runs every displayed frame, so
// its unchanged path only compares one text and writes the two bar widths
// (each only when its text differs), without touching the heap.
//
// Who calls: the Screens dispatcher shows and hides it with the run; the app
// controller refreshes it every frame (through the frame loop), raises toasts
// and names the boss from the run's events and its own timers.
#pragma once

#include <string>
#include <string_view>

#include "platform/document.h"

namespace orvalith {

class Environment;
class Run;
class Timers;
struct SpriteAtlas;

// The toast of a Second Wind, in a run and in its replay.
inline constexpr const char* REVIVE_TOAST = "Second Wind! You are back on your feet.";

class Hud {
 public:
  // Every reference must outlive the HUD. Looks up the HUD's elements and
  // the toast stack once, here.
  Hud(Document& doc, Environment& env, Timers& timers, const SpriteAtlas& atlas);
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  // A run starts: the HUD shown with no boss, fully refreshed.
  void show(const Run& run);
  void hide();
  // Every displayed frame while a run exists. Writes the two bar widths;
  // everything else only when level, whole second, kills, gold or loadout
  // changed. Allocation-free when nothing changed.
  void update(const Run& run);
  // A boss arrived (its name) or died (nullptr or "").
  void setBoss(const char* name);
  // A short notice at the bottom; icon is an icon id, or nullptr/"" for none.
  // At most three show at once; each fades after 2.6 s and goes after 3.1 s.
  void toast(std::string_view text, const char* icon = nullptr);

 private:
  // The boss fill only, while the run's boss is alive.
  void bossBar(const Run& run);
  // Writes a bar's width unless it already reads the same; last is the text
  // written before.
  void writeWidth(ElementId el, std::string& last, double percent);
  void buildHudKey(const Run& run);
  void writeLoadout(const Run& run);

  Document& doc_;
  Environment& env_;
  Timers& timers_;
  const SpriteAtlas& atlas_;

  ElementId hud_;
  ElementId xpFill_, lvl_, loadout_, timer_, kills_, gold_;
  ElementId boss_, bossName_, bossFill_;
  ElementId toasts_;

  // The change key: lastHud_ of the last full refresh ("" forces the next),
  // hudKey_ the one being built. Both keep their capacity, so a frame
  // without change allocates nothing.
  std::string lastHud_;
  std::string hudKey_;
  // The bar widths as last written ("" until the first write).
  std::string xpWidth_;
  std::string bossWidth_;
};

}  // namespace orvalith
