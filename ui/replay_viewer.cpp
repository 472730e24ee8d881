/*
 * Plays a decoded replay through a ReplayPlayer, one or more recorded frames per displayed frame,
 * and feeds the HUD, the synth and the overlay from it. watch() decodes the bytes. begin() builds
 * the player, resets the frame and the state, and shows the bar. advance() then steps the player
 * until it is done, and showEnd() writes the end screen. Sound reads speed_ by reference, so a
 * speed change applies at once.
 */
#include "ui/replay_viewer.h"

#include <algorithm>

#include "audio/synth.h"
#include "platform/environment.h"
#include "sim/digest.h"
#include "sim/run_report.h"
#include "ui/hud.h"
#include "ui/markup.h"
#include "ui/replay_markup.h"
#include "ui/run_figures.h"
#include "ui/run_report_markup.h"

namespace orvalith {

namespace {

// These are the only speeds accepted, in the order the bar lists them; setSpeed checks against
// this list.
constexpr int SPEEDS[] = {1, 2, 4};

}  // namespace

std::string replayRefusal(std::span<const std::uint8_t> bytes) {
  const bool magic =
      bytes.size() >= REPLAY_MAGIC.size() &&
      std::equal(REPLAY_MAGIC.begin(), REPLAY_MAGIC.end(), bytes.begin(),
                 [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  if (!magic) return "This file is not an orvalith replay.";
  // With the magic present, bytes 4 and 5 are read as a version, low byte first: 0x02 then 0x01
  // gives 258. A file too short for them, or with a readable version, falls through to damaged.
  if (bytes.size() >= 6 && !isReadableReplayVersion(bytes[4] | (unsigned{bytes[5]} << 8))) {
    return "This replay was recorded by another version of orvalith, and this version cannot play it.";
  }
  return "This replay is damaged or incomplete, so it cannot be played.";
}

ReplayViewer::ReplayViewer(Overlay& overlay, Hud& hud, Synth& synth, Environment& env, const SpriteAtlas& atlas)
    : hud_(hud), synth_(synth), env_(env), atlas_(atlas), overlay_(overlay), events_(hud), sound_(synth, speed_) {}

void ReplayViewer::Events::toast(std::string_view text, const char* icon) { hud_.toast(text, icon); }
void ReplayViewer::Events::boss(const char* name) { hud_.setBoss(name); }
void ReplayViewer::Events::revive() { hud_.toast(REVIVE_TOAST, "heal"); }

void ReplayViewer::Sound::play(Sfx sfx, int combo) {
  // Each effect reads speed_, so effects resume as soon as the speed is back at 1.
  if (speed_ == 1) synth_.play(sfx, combo);
}
void ReplayViewer::Sound::setIntensity(double x) { synth_.setIntensity(x); }

bool ReplayViewer::watch(std::span<const std::uint8_t> bytes, std::string& refusal) {
  // Decoding into a fresh Replay leaves the one on show untouched when the bytes are refused.
  // decodeReplay's error goes unused; the refusal is rebuilt from the bytes.
  auto replay = std::make_unique<Replay>();
  std::string error;
  if (!decodeReplay(bytes, *replay, error)) {
    refusal = replayRefusal(bytes);
    return false;
  }
  player_.reset();  // it refers to the replay being replaced
  replay_ = std::move(replay);
  // A new replay always starts at 1x. again() keeps the speed, because begin() leaves speed_
  // alone.
  speed_ = 1;
  begin();
  return true;
}

void ReplayViewer::begin() {
  player_ = std::make_unique<ReplayPlayer>(*replay_, events_, sound_);
  frame_ = WatchedFrame{};
  frame_.run = &player_->run();
  paused_ = false;
  ended_ = false;
  hud_.show(player_->run());
  showBar();
  synth_.startMusic();
}

void ReplayViewer::showRefusal(std::string_view refusal) { overlay_.set(replayRefusalDialog(refusal), "modal"); }

void ReplayViewer::stop() {
  if (!player_) return;
  player_.reset();
  replay_.reset();
  hud_.hide();
  synth_.stopMusic();
}

const WatchedFrame* ReplayViewer::advance() {
  if (!player_) return nullptr;
  if (!paused_ && !ended_) {
    // At most speed_ frames are played, fewer when the recording runs out: at 4x with 2 frames
    // left, only 2 are played. shake is the last frame's.
    for (int i = 0; i < speed_ && !player_->done(); ++i) frame_.shake = player_->playFrame();
    const ReplayFrame& last = player_->lastFrame();
    frame_.screenW = last.screenW;
    frame_.screenH = last.screenH;
    frame_.zoom = last.zoom;
    // Once ended_ is set, later calls play nothing and return the same frame, so the end screen is
    // written only once.
    if (player_->done()) {
      ended_ = true;
      synth_.stopMusic();
      showEnd();
    }
  }
  return &frame_;
}

void ReplayViewer::setSpeed(int framesPerFrame) {
  if (std::find(std::begin(SPEEDS), std::end(SPEEDS), framesPerFrame) == std::end(SPEEDS)) return;
  speed_ = framesPerFrame;
  // The bar is redrawn only while it is on show. After the end, the speed is stored for again()
  // without covering the end screen.
  if (player_ && !ended_) showBar();
}

void ReplayViewer::togglePause() {
  if (!player_ || ended_) return;
  paused_ = !paused_;
  showBar();
}

void ReplayViewer::again() {
  if (!player_) return;
  begin();
}

bool ReplayViewer::keyDown(std::string_view key) {
  if (key == " " || key == "p" || key == "P") {
    togglePause();
  } else if (key == "1" || key == "2" || key == "4") {
    // Only "1", "2" or "4" reach here, so the digit's code minus '0' is the speed itself.
    setSpeed(key[0] - '0');
  } else {
    return false;
  }
  return true;
}

void ReplayViewer::showBar() {
  Html h;
  h.raw("<div class=\"replay-bar\"><span class=\"replay-tag\">Replay</span><div class=\"replay-speeds\">");
  for (int s : SPEEDS) {
    h.raw(s == speed_ ? "<button class=\"btn small on\"" : "<button class=\"btn small\"")
        .raw(" data-act=\"replay-speed\" data-arg=\"")
        .num(s)
        .raw("\">")
        .num(s)
        .raw("x</button>");
  }
  h.raw("</div><button class=\"btn small\" data-act=\"replay-pause\">")
      .raw(paused_ ? "Play" : "Pause")
      .raw("</button><button class=\"btn small\" data-act=\"export-replay\">Export replay</button>"
           "<button class=\"btn small ghost\" data-act=\"replay-leave\">Leave</button></div>");
  overlay_.set(h.str(), "replay");
}

void ReplayViewer::showEnd() {
  const Run& run = player_->run();
  const std::uint64_t reached = digest(run);
  Html h;
  h.raw("<div class=\"screen modal-screen results replay-end\"><h2>End of replay</h2><p class=\"sub\">")
      .text(run.cfg.hero->name)
      .raw(run.cfg.daily ? ", daily run " : ", ordinary run")
      .text(replay_->start.dailyKey)
      .raw("</p>");
  h.raw(runFiguresGrid({run.t, run.level, run.kills, "Gold found", run.gold}, env_, atlas_));
  h.raw(fingerprintLine(runFingerprint(reached)));
  // The digest of the run as replayed is compared with the one stored in the recording; on a
  // difference, both fingerprints are shown.
  if (reached == replay_->digest) {
    h.raw("<p class=\"sub small\">It matches the run as it was played.</p>");
  } else {
    h.raw("<p class=\"sub small mismatch\">The recording ended at ")
        .text(runFingerprint(replay_->digest))
        .raw(": this version of the game plays the run differently.</p>");
  }
  h.raw("<button class=\"btn big primary\" data-act=\"replay-again\">Watch again</button>"
        "<div class=\"row\"><button class=\"btn\" data-act=\"export-replay\">Export replay</button>"
        "<button class=\"btn\" data-act=\"replay-leave\">Back</button></div>");
  h.raw(runReportPart(reportOf(run), env_, atlas_)).raw("</div>");
  overlay_.set(h.str(), "modal");
}

}  // namespace orvalith
