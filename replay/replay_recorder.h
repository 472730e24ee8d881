// Records a run's replay while it is played.
//
// Who calls: the app controller begins a recording when it starts a run,
// reports every event it applies to the run between frames, is handed every
// displayed frame of that run by the frame loop (through FrameClient), and
// finishes the recording when it banks the run's rewards (or drops it when
// the run is left unbanked). Nothing here allocates per frame once the buffer
// has grown past the replay's size; the buffer starts large enough for a
// ten-minute run played with the keyboard and several minutes with the stick.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "replay/replay_format.h"
#include "replay/replay_stream.h"
#include "sim/run.h"

namespace orvalith {

class ReplayRecorder {
 public:
  // Reserves the buffer once.
  ReplayRecorder();
  // A recording in progress moves on as it is (a run rebuilt from its
  // recording hands its echo over to the game); the writer follows its
  // buffer. Not copyable: a copy's writer would write into the original.
  ReplayRecorder(ReplayRecorder&& other) noexcept;
  ReplayRecorder& operator=(ReplayRecorder&& other) noexcept;

  // Starts recording the run built from cfg; dailyKey is the day's key for a
  // daily run, empty otherwise. Drops any recording in progress.
  void begin(const RunConfig& cfg, std::string_view dailyKey);
  // One displayed frame of the recorded run; ignored while not recording.
  // stick: the virtual stick as the controls held it when the frame's
  // movement was asked, or null while no stick is active. It never changes
  // what is recorded, only how small: a stick's movement is stored as the
  // pointer positions that made it.
  void frame(const ReplayFrame& f, const StickPose* stick = nullptr);
  // One event applied to the recorded run between frames; ignored while not
  // recording.
  void event(const ReplayEvent& e);
  // Ends the recording with the run's digest at banking time and returns the
  // file, valid until the next begin(). Empty when nothing was recording.
  std::span<const std::uint8_t> finish(std::uint64_t digest);
  // The file as finish(digest) would end it now, while the recording goes
  // on: a run's recording so far, digest its state now. Valid until the
  // next call; empty when nothing is recording.
  std::span<const std::uint8_t> snapshot(std::uint64_t digest);
  // Drops the recording in progress.
  void drop();

  bool recording() const { return recording_; }
  // The frames recorded so far.
  std::uint64_t frames() const { return stream_.frameCount(); }
  // The settings as last recorded (at the start or by a Settings event).
  bool shake() const { return shake_; }
  bool numbers() const { return numbers_; }

 private:
  std::vector<std::uint8_t> buf_;
  std::vector<std::uint8_t> snapshot_;
  ReplayStreamWriter stream_;
  std::size_t streamOffset_ = 0;
  bool recording_ = false;
  bool shake_ = true, numbers_ = true;
};

}  // namespace orvalith
