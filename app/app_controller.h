// The glue at the top of the front end: starts the program in its fixed
// order, owns the one save record and the current run, carries out what the
// screens ask for, starts runs (ordinary or daily), wires each run's events to
// the interface, banks the rewards when a run ends, and decides when a run may
// be paused. It is also the frame loop's source of the run, the movement and
// the stick.
//
// Who calls: the platform entry, through the FrontEnd interface (start-up,
// frames, input; makeFrontEnd builds it); the Screens controller, through
// ScreenActions; runs, through RunEvents; the frame loop, through
// FrameClient; timers it sets itself (end of run, hint toasts).
#pragma once

#include <cstdint>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/run_restorer.h"
#include "audio/synth.h"
#include "platform/front_end.h"
#include "progress/board_standing.h"
#include "progress/replay_store.h"
#include "progress/run_history.h"
#include "progress/run_rewards.h"
#include "progress/save_keeper.h"
#include "progress/save_record.h"
#include "progress/unfinished_run.h"
#include "render/frame_client.h"
#include "render/frame_loop.h"
#include "render/sprite_atlas.h"
#include "replay/replay_recorder.h"
#include "sim/daily.h"
#include "sim/run.h"
#include "ui/board_actions.h"
#include "ui/controls.h"
#include "ui/history_actions.h"
#include "ui/pad_input.h"
#include "ui/replay_actions.h"
#include "ui/replay_viewer.h"
#include "ui/screen_actions.h"
#include "ui/screens.h"

namespace orvalith {

class AppController final : public FrontEnd,
                            public ScreenActions,
                            public FrameClient,
                            public ReplayActions,
                            public BoardActions,
                            public HistoryActions {
 public:
  // platform must outlive the controller; the controller owns the sound and
  // the clock (the real ones, or test doubles).
  AppController(Platform& platform, std::unique_ptr<Synth> synth, std::unique_ptr<const UtcClock> clock);
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  // FrontEnd: the platform's events.
  void start() override;
  void frame(double nowMs) override;
  void resize(double innerW, double innerH, double devicePixelRatio) override;
  bool keyDown(std::string_view key, std::string_view code, bool repeat) override;
  void keyUp(std::string_view key, std::string_view code) override;
  void blur() override;
  bool pointerDown(int id, double clientX, double clientY) override;
  void pointerMove(int id, double clientX, double clientY) override;
  void pointerUp(int id) override;
  void uiClick(std::string_view act, std::string_view arg, bool disabled) override;
  void pauseButton() override;
  void visibilityHidden() override;
  void pointerPress() override;
  // An opened replay is watched; anything else is refused with the reason.
  // While a run is being played (until it is banked) files are turned away.
  void fileOpened(std::span<const std::uint8_t> bytes) override;
  void fileUnreadable() override;
  // Another tab wrote the save record: its menus show the new one at once.
  void storageChanged(std::string_view key) override;
  void fullscreenChanged(bool on) override;

  // ScreenActions: what the interface asks for.
  void start(bool daily) override { startRun(daily); }
  void refreshSave() override { takeStoredSave(); }
  void persist() override;
  void choose(int index) override;
  void resume() override;
  void quit() override;
  void menu() override;
  // Progress files (app/app_progress.cpp).
  void exportProgress() override;
  void importProgress() override;
  void confirmImport() override;
  // The unfinished run (app/app_resume.cpp).
  void resumeRun() override;

  // FrameClient: what the frame loop asks each frame.
  Run* currentRun() override { return run_.get(); }
  // A pad that gives a direction steers; otherwise the keys and the touch
  // stick do, as Controls decides.
  Movement movement() override { return pads_.steering() ? pads_.move() : controls_.move(); }
  Stick stick() override { return controls_.stick(); }
  void refreshHud(Run& run) override;
  void frameShown(const ReplayFrame& frame) override;
  const WatchedFrame* watchedFrame() override { return viewer_ ? viewer_->advance() : nullptr; }

  // ReplayActions: the replay buttons (app/app_replays.cpp).
  void watchReplay(std::string_view which) override;
  void exportReplay() override;
  void importReplay() override;
  void replaySpeed(int framesPerFrame) override { viewer_->setSpeed(framesPerFrame); }
  void toggleReplayPause() override { viewer_->togglePause(); }
  void replayAgain() override { viewer_->again(); }
  void leaveReplay() override;

  // BoardActions: the daily board (app/app_board.cpp).
  void openBoard() override;
  void watchBoardRun(std::string_view fingerprint) override;
  void sendRun(bool kept) override;
  void renamePlayer() override;
  void nameEntered() override;
  void nameCancelled() override;

  // HistoryActions: the Runs screen (app/app_history.cpp).
  void openRuns() override;
  void watchPastRun(std::string_view fingerprint) override;

  void startRun(bool daily);
  // Called by the end-of-run timer; works on whatever run is current then.
  void endRun(bool win);
  // From a pause key, the pause button, the page becoming hidden, the window
  // losing the focus (unless the player turned that off) or the pad played
  // with going away: only a run that exists, is not over and is not paused (so never over a level-up
  // choice) is paused.
  void pauseRequest();

  SaveRecord& save() { return save_; }
  Screens& screens() { return *screens_; }
  Controls& controls() { return controls_; }
  bool dailyRun() const { return daily_; }

  // The replay of the last run whose rewards were banked (a complete replay
  // file, see replay/replay_format.h), or empty before the first. Replaced when
  // the next run is banked; a run left unbanked (back to the menu before its
  // end delay ran out) leaves it as it was.
  std::span<const std::uint8_t> lastReplay() const { return lastReplay_; }
  bool watchingReplay() const { return viewer_ && viewer_->watching(); }

 private:
  // Forwards one run's events to the interface and to the end-of-run timer.
  class RunEventsToUi final : public RunEvents {
   public:
    explicit RunEventsToUi(AppController& app) : app_(app) {}
    void levelUp(const OfferList& offers) override;
    void toast(std::string_view text, const char* icon) override;
    void boss(const char* name) override;
    void end(bool win) override;
    void revive() override;

    // While a run is rebuilt from its recording nothing reaches the
    // interface.
    bool restoring = false;
    // The boss named last, which the HUD's bar shows (empty: none), kept
    // with an unfinished run and shown again when it is resumed.
    std::string bossShown;

   private:
    AppController& app_;
  };

  // The run's sound, silent while a run is rebuilt from its recording.
  class RunSound final : public SoundSink {
   public:
    explicit RunSound(SoundSink& to) : to_(to) {}
    void play(Sfx sfx, int combo) override {
      if (!silent) to_.play(sfx, combo);
    }
    void setIntensity(double x) override {
      if (!silent) to_.setIntensity(x);
    }
    bool silent = false;

   private:
    SoundSink& to_;
  };

  // The gamepads, read at the start of every frame (app/pad_commands.cpp):
  // the movement they give is kept for the frame's step, their commands act
  // at once.
  void readPads(double nowMs);
  void padStart();
  // Records a change of the settings the run reads.
  void recordSettings();
  // Takes the stored record when another tab changed it, with the settings
  // it brings; true when it changed.
  bool takeStoredSave();
  // Sets the sound and music switches and volumes from the record's
  // settings, starting or stopping the music, and the hit flashes.
  void applySettings();
  // Stores the save record, before any replay (see app_controller.cpp); a
  // record that cannot be stored is said in a toast.
  void store();
  // Encodes the atlas's next data URL and sets a timer for the one after,
  // until every one is encoded: spread out after start-up, so a dialog
  // opens without encoding its icons.
  void encodeNextUrl();
  // Whether an opened file is taken as a progress file, not a replay.
  bool isProgressFile(std::span<const std::uint8_t> bytes) const;
  // A progress file the player opened: the confirmation, or the refusal.
  void progressFileOpened(std::span<const std::uint8_t> bytes);

  Platform& platform_;
  // Declared before everything that holds a reference to them (the screens,
  // the run).
  std::unique_ptr<Synth> synth_;
  std::unique_ptr<const UtcClock> clock_;
  SpriteAtlas atlas_;
  SaveKeeper keeper_{platform_.storage};
  SaveRecord& save_ = keeper_.record();
  Controls controls_;
  PadInput pads_;
  FrameLoop frameLoop_;
  std::optional<Screens> screens_;  // built at start-up, once the save is loaded
  RunEventsToUi events_{*this};
  RunSound runSound_{*synth_};
  std::unique_ptr<Run> run_;
  bool daily_ = false;
  // The run being played was given up ("Give up"), not ended by the horde.
  bool givenUp_ = false;
  // Every run is recorded from its start until its rewards are banked.
  ReplayRecorder recorder_;
  std::vector<std::uint8_t> lastReplay_;

  // The run being played, kept in storage so that a reload or a crash does
  // not end it (app/app_resume.cpp): kept every few seconds of play, when
  // the page is hidden and at each level-up choice; forgotten when it ends,
  // is given up or another run starts.
  void keepUnfinishedRun();
  void forgetUnfinishedRun();
  // What the main menu offers to resume.
  void updateUnfinishedShelf();
  // The kept run's rebuild, begun as soon as the menu offers it and
  // stepped a slice per frame, so that "Resume run" finds it done; none
  // while a run is played or a replay watched, or when none is kept.
  std::optional<RunRestorer> restorer_;
  // Begins bringing back the kept run, replacing any restore in progress.
  void beginRestore(const UnfinishedRun& kept);
  // Plays up to frames frames of the rebuild, its events held back and its
  // sound silent.
  void stepRestore(std::uint64_t frames);
  // Holds the events of the run being rebuilt back from the interface (the
  // boss named last is kept) and its sound silent, or lets them through.
  void holdRunBack(bool held);
  // The frame loop's slice of the rebuild.
  void preRestoreFrame();
  // The kept run as stored now, rebuilt and live; the toast and the menu
  // when it does not rebuild.
  void resumeStoredRun();
  // Brings the kept run back (from its snapshot, or what the rebuild in
  // progress has not done yet, or all of it when it rebuilds other bytes)
  // and goes on live; false (nothing changed but the recording discarded)
  // when it does not reach its kept state.
  bool restoreRun(const UnfinishedRun& kept);
  // Another page resumed the run this page plays: it is theirs now.
  void unfinishedRunTaken();
  // This page's id among the pages of the same storage (a random text).
  std::string pageId_;
  // The run's clock when it was last kept.
  double keptAt_ = 0;

  // Replays kept, watched, exported and imported (app/app_replays.cpp).
  // A run is being played from its start until it is banked.
  bool runBeingPlayed() const { return run_ && !results_; }
  // Keeps the banked run's replay (the last, and today's best daily) and
  // puts its fingerprint on the results.
  void keepReplay(RunResults& results);
  void updateReplayShelf();
  // Starts watching bytes, opened from the screen on show; a refusal is
  // shown over it (or as a toast while another replay plays).
  void watchBytes(std::span<const std::uint8_t> bytes);
  void refuse(std::string_view refusal);
  bool replayKeyDown(std::string_view key);

  ReplayStore replayStore_{platform_.storage};
  std::optional<ReplayViewer> viewer_;  // built at start-up, with the screens
  // Whether the file picker was last opened for progress (not a replay).
  bool pickingProgress_ = false;
  // A progress file read and awaiting the player's confirmation.
  std::optional<SaveRecord> pendingImport_;
  // The results on show since the last run was banked; none on the menus and
  // in runs. Leaving a replay opened from them shows them again.
  std::optional<RunResults> results_;
  // Shows results_ with the part that sends a daily run to the board.
  void showResults();
  // The overlay's write count just after the results were last shown.
  unsigned resultsShownAt_ = 0;

  // The daily board (app/app_board.cpp): a ticket when a daily run starts,
  // sending a banked daily run (from its results, or later from today's
  // board), today's board and watching its runs. The game plays on
  // without a board: every answer that does not come only changes what the
  // board's own buttons and lines say.
  struct Outgoing {  // a daily run to send
    std::vector<std::uint8_t> replay;
    std::string day;  // the run's own daily key
    std::string fingerprint;
    std::string ticket;  // "" until one is had
    bool kept = false;   // it is kept as the day's best daily run
  };
  // Where the board is: the page's own origin on the web, the maker's site
  // in the desktop program.
  std::string boardOrigin();
  std::string boardPlayer() { return playerId(platform_.storage, platform_.environment); }
  // A daily run of day starts: is there a board, then its ticket.
  void boardRunStarted(const std::string& day);
  // The daily run of day, resumed after a reload, goes on with its ticket
  // and its time.
  void boardRunResumed(std::string_view day);
  // Checks the daily run being played in with the board after this frame
  // (every CHECK_IN_EVERY_S of play, and when it ends); true when it did.
  bool boardCheckIn(const ReplayFrame& frame);
  // The banked daily run: the results' offer, and the day's kept best run
  // noted with its ticket.
  void boardRunBanked(const RunResults& results);
  // Today's kept best run while the board has not taken it.
  std::optional<Outgoing> keptRunToSend();
  // Sends sending_ (asking for a ticket first when it has none), then shows
  // what came of it where it was sent from.
  void sendNow();
  void submit();
  void sendDone(const SendOutcome& outcome);
  // Shows the state of sending where it was sent from.
  void showSend(const BoardSend& send);
  void readBoard();

  // A daily run started since the last ticket was asked for, or none came:
  // answers that come late are dropped.
  unsigned boardRuns_ = 0;
  // The check-ins of the daily run being played: its ticket ("" while it
  // has none), the page's clock and the run's own time (pauses included)
  // when counting began, the game time of the last check-in, and whether
  // its end was checked in.
  std::string checkInTicket_;
  double checkInClockStartMs_ = 0;
  std::int64_t checkInBaseMs_ = 0;
  double checkedInAt_ = 0;
  bool checkedInEnd_ = false;
  // The daily run on the results, and what its board part shows.
  std::optional<Outgoing> resultsRun_;
  BoardSend resultsBoard_;
  // The run being sent, or waiting for the player's name; from today's
  // board (else from the results).
  std::optional<Outgoing> sending_;
  bool sendingFromBoard_ = false;
  // The name dialog was opened from the settings, to change the name.
  bool renaming_ = false;
  bool sendInFlight_ = false;
  // Today's board is where the player is (or a run watched from it): the
  // viewer goes back there.
  bool boardOpen_ = false;

  // The last finished runs (app/app_history.cpp), kept beside the save and
  // the first thing a full storage gives up.
  RunHistory runHistory_{platform_.storage};
  // Adds the run just banked, with its results, to the history.
  void keepInHistory(const RunResults& results);
  // The replays kept (the last run's, a week of daily bests), each with the
  // fingerprint its file ends with.
  struct KeptReplay {
    std::string fingerprint;
    ReplayBytes bytes;
  };
  std::vector<KeptReplay> keptReplays();
  // The replay on show was opened from the Runs screen: leaving it goes back
  // there.
  bool watchingFromRuns_ = false;
  // The runs of a progress file awaiting the player's confirmation (none:
  // the file holds none, and the history stays as it is).
  std::optional<std::vector<PastRun>> pendingRuns_;
  // Counts reads of the board and downloads of its runs: only the answer
  // to the latest is shown.
  unsigned boardReads_ = 0;
};

}  // namespace orvalith
