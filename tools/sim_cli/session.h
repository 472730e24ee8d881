// One headless run from start to end: the run is stepped with the bot's
// movement and the options' frame step, and level-ups are answered between
// steps the way a player answers the dialog. With options.events every run
// event and every director arrival is written as a JSON line as it happens;
// the summary is one JSON line written last.
//
// Recorded (--record), the run is played as the game shows it, so that its
// replay plays back to the same state: each step is a displayed frame whose
// view then advances (camera, shake, the size of the visible world) as the
// desktop window's 1280 x 800 view at the display's zoom for it, every
// frame and level-up choice goes to the recorder, and a run the clock limit
// cuts is given up at that moment (over, not won), as the game banks it.
// Its output therefore differs from the same options without a recorder.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "replay/replay_recorder.h"
#include "sim/run.h"
#include "tools/sim_cli/bots.h"
#include "tools/sim_cli/json_out.h"
#include "tools/sim_cli/sim_args.h"

namespace orvalith::simcli {

class Session final : RunEvents, DirectorObserver {
 public:
  // bot, out and recorder (when given) must outlive the session; the
  // recorder begins recording the run here.
  Session(const SimOptions& options, const Bot& bot, std::ostream& out, ReplayRecorder* recorder = nullptr);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Steps until the run is over or its clock reaches options.maxSeconds
  // (recorded: then gives it up).
  void play();
  // Writes the summary line.
  void writeSummary();

  const Run& run() const { return run_; }

 private:
  // RunEvents
  void levelUp(const OfferList& offers) override;
  void toast(std::string_view text, const char* icon) override;
  void boss(const char* name) override;
  void end(bool win) override;
  void revive() override;
  // DirectorObserver
  void swarm(EnemyKind kind, int requested, int spawned) override;
  void arrival(int enemy) override;

  // Picks an offer for every pending level, each from the latest list.
  void answerLevelUps();
  // Advances the view after a step and records the frame.
  void recordFrame(const Move& m);
  void writeEvent(const std::string& line);

  SimOptions options_;
  Settings settings_;  // the run reads these live, so they live as long as it
  const Bot& bot_;
  std::ostream& out_;
  OfferList latest_;  // the most recently raised level-up list
  Run run_;
  ReplayRecorder* recorder_;
};

// The summary's members (hero, seed, ..., the report: each weapon's level,
// damage and kills, most damage first, and the damage taken; the digest)
// for a run as it stands.
JsonObject summaryOf(const Run& run);

// Plays a run for the options with their named bot and writes its output.
// With a recorder, records the run and returns its replay file (valid until
// the recorder begins again); otherwise returns nothing.
std::span<const std::uint8_t> playToStream(const SimOptions& options, std::ostream& out,
                                           ReplayRecorder* recorder = nullptr);

}  // namespace orvalith::simcli
