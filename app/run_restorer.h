// A run kept unfinished, being brought back: the recording decoded and a run
// of its own built from the recording's start. When the run's snapshot reads
// back to the state the recording was kept in (its digest), that is all, and
// the recording is copied into a fresh one to go on as one recording. Else
// a ReplayPlayer plays the recording onto a fresh run a bounded number of
// frames at a time, echoing every frame and event into a fresh recording.
//
// Who calls: the app controller (app/app_resume.cpp), which starts one as
// soon as the menu offers the run, steps it from the frame loop while the
// menu shows, and finishes it when "Resume run" is pressed (building one
// from scratch then when none rebuilds what is stored). The controller
// holds the run's events back and its sound silent while it builds and
// steps one.
#pragma once

#include <cstdint>

#include <memory>
#include <optional>
#include <span>

#include "replay/replay_format.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "sim/run.h"

namespace orvalith {

class RunRestorer {
 public:
  // bytes: the recording as stored; snapshot: the run's state kept beside
  // it, or empty. The run raises its events to events and plays its sound to
  // sound, which must outlive the run.
  RunRestorer(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> snapshot, RunEvents& events,
              SoundSink& sound);
  RunRestorer(const RunRestorer&) = delete;
  RunRestorer& operator=(const RunRestorer&) = delete;

  // Whether it rebuilds exactly these bytes.
  bool rebuilds(std::span<const std::uint8_t> bytes) const;
  // Plays up to frames more frames of the recording (each steps the run at
  // most once); nothing once done().
  void step(std::uint64_t frames);
  // Nothing is left to play: the snapshot brought the run back, every frame
  // is played, or the recording did not decode.
  bool done() const { return !player_ || player_->done(); }
  // Done, and the run reached the state it was kept in.
  bool reached() const;
  // The run came back from its snapshot, without playing the recording.
  bool fromSnapshot() const { return fromSnapshot_; }

  // What a reached run goes on with, taken once: the recording's start, the
  // run (reading the recording's settings until the caller points it at its
  // own) and its recording so far, still recording.
  const ReplayStart& start() const { return replay_.start; }
  std::unique_ptr<Run> takeRun();
  ReplayRecorder takeRecording() { return std::move(recording_); }

 private:
  // Reads the snapshot into the run and copies the recording; true when
  // the run then has the recording's digest.
  bool restoreFromSnapshot(std::span<const std::uint8_t> snapshot);

  Replay replay_;  // bytes holds the recording as stored, decoded or not
  Settings settings_;
  std::unique_ptr<Run> run_;
  ReplayRecorder recording_;
  std::optional<ReplayPlayer> player_;  // none when the recording did not decode or the snapshot served
  bool fromSnapshot_ = false;
};

}  // namespace orvalith
