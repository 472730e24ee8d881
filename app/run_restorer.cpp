/*
 * Brings an unfinished run back from its stored recording. The constructor decodes the recording
 * and builds a run from its start. It then either reads the snapshot into that run or sets a
 * ReplayPlayer to play the recording onto a fresh one. step() plays frames until done(). reached()
 * then checks the run against the stored digest, and only a reached run should be handed over by
 * takeRun and takeRecording.
 */
#include "app/run_restorer.h"

#include <algorithm>
#include <string>

#include "replay/replay_stream.h"
#include "sim/digest.h"
#include "sim/run_snapshot.h"

namespace orvalith {

RunRestorer::RunRestorer(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> snapshot,
                         RunEvents& events, SoundSink& sound) {
  std::string error;
  // Undecodable bytes are still kept so rebuilds() matches them; with no player, done() is true
  // and reached() false.
  if (!decodeReplay(bytes, replay_, error)) {
    replay_.bytes.assign(bytes.begin(), bytes.end());
    return;
  }
  settings_ = settingsOf(replay_.start);
  const RunConfig cfg = runConfigOf(replay_.start, settings_);
  if (!snapshot.empty()) {
    run_ = std::make_unique<Run>(cfg, events, sound);
    recording_.begin(cfg, replay_.start.dailyKey);
    if (restoreFromSnapshot(snapshot)) {
      fromSnapshot_ = true;
      return;
    }
    // A snapshot that does not reach the kept state is dropped: the
    // recording alone brings the run back.
    settings_ = settingsOf(replay_.start);
  }
  // This replaces the run the snapshot was read into, so playing starts from the recording's
  // start.
  run_ = std::make_unique<Run>(cfg, events, sound);
  recording_.begin(cfg, replay_.start.dailyKey);
  player_.emplace(replay_, *run_, settings_);
  player_->echoTo(recording_);
}

bool RunRestorer::restoreFromSnapshot(std::span<const std::uint8_t> snapshot) {
  std::string error;
  if (!readRunSnapshot(snapshot, *run_, error)) return false;
  // The recording goes on from where it was, and its settings are the ones
  // the run reads now.
  ReplayStreamReader reader(std::span<const std::uint8_t>(replay_.bytes).subspan(replay_.streamOffset,
                                                                               replay_.streamBytes));
  for (;;) {
    const ReplayStreamReader::Item item = reader.next();
    if (item.kind == ReplayStreamReader::Item::Kind::Frame) {
      recording_.frame(item.frame);
    } else if (item.kind == ReplayStreamReader::Item::Kind::Event) {
      recording_.event(item.event);
    } else {
      // A stream error leaves the copied recording incomplete, so the snapshot is refused.
      if (item.kind == ReplayStreamReader::Item::Kind::Error) return false;
      break;
    }
  }
  settings_.shake = recording_.shake();
  settings_.numbers = recording_.numbers();
  return digest(*run_) == replay_.digest;
}

bool RunRestorer::rebuilds(std::span<const std::uint8_t> bytes) const {
  // The four-iterator form compares lengths too, so a recording that has since grown no longer
  // matches.
  return std::equal(bytes.begin(), bytes.end(), replay_.bytes.begin(), replay_.bytes.end());
}

void RunRestorer::step(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames && !done(); ++i) player_->playFrame();
}

bool RunRestorer::reached() const {
  return fromSnapshot_ ||
         (player_ && player_->done() && player_->fault() == nullptr && digest(*run_) == replay_.digest);
}

std::unique_ptr<Run> RunRestorer::takeRun() {
  player_.reset();  // it plays onto the run
  return std::move(run_);
}

}  // namespace orvalith
