// Watching a replay: the recorded run played again in the world view at 1x,
// 2x or 4x (recorded frames per displayed frame), with pause, the HUD fed
// from the replayed run, its toasts and boss banner from the replayed run's
// events, and a bar of controls over the world. The recorded level-up
// choices are applied by the player: no dialog opens. Nothing here touches
// the save record. Sound effects play at 1x only (at 2x and 4x they would
// pile up into noise); the music plays throughout.
//
// When the last recorded frame is played the viewer shows the end of the
// replay: the run's level, kills and gold, whether its fingerprint matches
// the one recorded when the run was banked, and the run's report as the
// results showed it.
//
// Who calls: the app controller, which owns the one viewer: watch() and
// stop() on the player's actions, the controls' actions and keys, and
// advance() once per displayed frame (through FrameClient::watchedFrame).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "render/watched_view.h"
#include "replay/replay_format.h"
#include "replay/replay_player.h"
#include "ui/overlay.h"

namespace orvalith {

class Environment;
class Hud;
class Synth;
struct SpriteAtlas;

// Why a file that decodeReplay refused cannot be watched, in the player's
// words: not a replay at all, one of another version, or a damaged one.
// decodeReplay's own line is technical; the simulator prints it.
std::string replayRefusal(std::span<const std::uint8_t> bytes);

class ReplayViewer {
 public:
  // Every reference must outlive the viewer. overlay is the screens' own
  // (Screens::overlay()): the bar, the end and a refusal are screens like
  // the others, so the keys and the pads drive them the same way.
  ReplayViewer(Overlay& overlay, Hud& hud, Synth& synth, Environment& env, const SpriteAtlas& atlas);
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;

  // Checks bytes whole and, when they are a replay this program plays,
  // starts watching it from its start at 1x (replacing any replay on show):
  // the HUD and the controls show, the music starts. Otherwise returns false
  // with the player's reason in refusal, and nothing changes.
  bool watch(std::span<const std::uint8_t> bytes, std::string& refusal);
  // Ends watching: the HUD hides and the music stops. The overlay is left
  // to the caller, who shows the screen the viewer was opened from.
  void stop();
  bool watching() const { return player_ != nullptr; }
  // Shows why a file cannot be watched over whatever screen is on show
  // (while not watching); its button is "replay-leave".
  void showRefusal(std::string_view refusal);

  // One displayed frame: plays speed() recorded frames unless paused or at
  // the end, and returns what to draw; nullptr while not watching.
  const WatchedFrame* advance();

  void setSpeed(int framesPerFrame);  // 1, 2 or 4; anything else is ignored
  void togglePause();
  // From the start again, at the same speed, unpaused.
  void again();
  // Space and P pause and resume, 1, 2 and 4 set the speed. Returns whether
  // the key was used.
  bool keyDown(std::string_view key);

  int speed() const { return speed_; }
  bool paused() const { return paused_; }
  bool ended() const { return ended_; }
  // The replay on show; only while watching.
  const Replay& replay() const { return *replay_; }
  const Run& run() const { return player_->run(); }

 private:
  // The replayed run's events: toasts and the boss banner to the HUD; a
  // level-up is chosen by the player, the end is shown when the frames run
  // out.
  class Events final : public RunEvents {
   public:
    explicit Events(Hud& hud) : hud_(hud) {}
    void toast(std::string_view text, const char* icon) override;
    void boss(const char* name) override;
    void revive() override;

   private:
    Hud& hud_;
  };
  // Effects at 1x only; the music's intensity always.
  class Sound final : public SoundSink {
   public:
    Sound(Synth& synth, const int& speed) : synth_(synth), speed_(speed) {}
    void play(Sfx sfx, int combo) override;
    void setIntensity(double x) override;

   private:
    Synth& synth_;
    const int& speed_;
  };

  void begin();
  void showBar();
  void showEnd();

  Hud& hud_;
  Synth& synth_;
  Environment& env_;
  const SpriteAtlas& atlas_;
  Overlay& overlay_;
  Events events_;
  Sound sound_;

  // The player holds a reference to the replay: declared after it.
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<ReplayPlayer> player_;
  WatchedFrame frame_;
  int speed_ = 1;
  bool paused_ = false;
  bool ended_ = false;
};

}  // namespace orvalith
