// What the interface asks of the app controller. The screens change the save
// record themselves (purchases, heroes, settings, reset) and then ask for it
// to be stored; everything else that outlives a screen (runs, music, storage)
// is done on the other side of this interface.
//
// Who calls: the Screens controller, from inside handle(), on the page's one
// thread. Who implements: the app controller.
#pragma once

namespace orvalith {

class ScreenActions {
 public:
  virtual ~ScreenActions() = default;
  // Start a run: the daily run when daily is set, else an ordinary one.
  virtual void start(bool daily) = 0;
  // Before a change to the save record: take the stored record if another
  // window changed it since, so that the change is made to the latest.
  virtual void refreshSave() = 0;
  // Store the save record and apply its sound and music switches.
  virtual void persist() = 0;
  // Apply entry index of the Screens' current offers to the run. The run may
  // raise its next level-up (Screens::showLevelUp) before this returns.
  virtual void choose(int index) = 0;
  // Unpause the run.
  virtual void resume() = 0;
  // Give up the run: it ends as a loss.
  virtual void quit() = 0;
  // Drop the run, stop the music and show the main menu.
  virtual void menu() = 0;
  // Offer the save record (and any unreadable save kept) as a file.
  virtual void exportProgress() = 0;
  // Open the file picker for a progress file; an accepted one is shown for
  // confirmation, a refused one with the reason.
  virtual void importProgress() = 0;
  // Replace the save record with the confirmed file's.
  virtual void confirmImport() = 0;
  // Rebuild the unfinished run kept in storage and go on with it, paused.
  virtual void resumeRun() = 0;
};

}  // namespace orvalith
