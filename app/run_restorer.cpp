#include "app/run_restorer.h"

#include <algorithm>
#include <string>

#include "sim/digest.h"

namespace orvalith {

RunRestorer::RunRestorer(std::span<const std::uint8_t> bytes, RunEvents& events, SoundSink& sound) {
  std::string error;
  if (!decodeReplay(bytes, replay_, error)) {
    replay_.bytes.assign(bytes.begin(), bytes.end());
    return;
  }
  settings_ = settingsOf(replay_.start);
  const RunConfig cfg = runConfigOf(replay_.start, settings_);
  run_ = std::make_unique<Run>(cfg, events, sound);
  recording_.begin(cfg, replay_.start.dailyKey);
  player_.emplace(replay_, *run_, settings_);
  player_->echoTo(recording_);
}

bool RunRestorer::rebuilds(std::span<const std::uint8_t> bytes) const {
  return std::equal(bytes.begin(), bytes.end(), replay_.bytes.begin(), replay_.bytes.end());
}

void RunRestorer::step(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames && !done(); ++i) player_->playFrame();
}

bool RunRestorer::reached() const {
  return player_ && player_->done() && player_->fault() == nullptr && digest(*run_) == replay_.digest;
}

std::unique_ptr<Run> RunRestorer::takeRun() {
  player_.reset();  // it plays onto the run
  return std::move(run_);
}

}  // namespace orvalith
