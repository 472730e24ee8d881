// One headless run from start to end: the run is stepped with the bot's
// movement and the options' frame step, and level-ups are answered between
// steps the way a player answers the dialog. With options.events every run
// event and every director arrival is written as a JSON line as it happens;
// the summary is one JSON line written last.
#pragma once

#include <ostream>

#include "sim/run.h"
#include "tools/sim_cli/bots.h"
#include "tools/sim_cli/json_out.h"
#include "tools/sim_cli/sim_args.h"

namespace orvalith::simcli {

class Session final : RunEvents, DirectorObserver {
 public:
  // bot and out must outlive the session.
  Session(const SimOptions& options, const Bot& bot, std::ostream& out);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Steps until the run is over or its clock reaches options.maxSeconds.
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
  void writeEvent(const std::string& line);

  SimOptions options_;
  Settings settings_;  // the run reads these live, so they live as long as it
  const Bot& bot_;
  std::ostream& out_;
  OfferList latest_;  // the most recently raised level-up list
  Run run_;
};

// The summary's members (hero, seed, ..., digest) for a run as it stands.
JsonObject summaryOf(const Run& run);

// Plays a run for the options with their named bot and writes its output.
void playToStream(const SimOptions& options, std::ostream& out);

}  // namespace orvalith::simcli
