#include "replay/replay_recorder.h"

#include <utility>

namespace orvalith {

namespace {

// Room for a ten-minute run played with the keyboard, or several minutes with
// the stick, before the buffer must grow.
constexpr std::size_t INITIAL_BYTES = 256 * 1024;

}  // namespace

ReplayRecorder::ReplayRecorder() {
  buf_.reserve(INITIAL_BYTES);
  snapshot_.reserve(INITIAL_BYTES);
}

ReplayRecorder::ReplayRecorder(ReplayRecorder&& other) noexcept { *this = std::move(other); }

ReplayRecorder& ReplayRecorder::operator=(ReplayRecorder&& other) noexcept {
  buf_ = std::move(other.buf_);
  snapshot_ = std::move(other.snapshot_);
  stream_ = other.stream_;
  stream_.moveTo(buf_);
  streamOffset_ = other.streamOffset_;
  recording_ = std::exchange(other.recording_, false);
  shake_ = other.shake_;
  numbers_ = other.numbers_;
  return *this;
}

void ReplayRecorder::begin(const RunConfig& cfg, std::string_view dailyKey) {
  const ReplayStart start = replayStartOf(cfg, dailyKey);
  streamOffset_ = beginReplayFile(buf_, start);
  stream_.begin(buf_);
  shake_ = start.shake;
  numbers_ = start.numbers;
  recording_ = true;
}

void ReplayRecorder::frame(const ReplayFrame& f, const StickPose* stick) {
  if (recording_) stream_.frame(f, stick);
}

void ReplayRecorder::event(const ReplayEvent& e) {
  if (!recording_) return;
  if (e.kind == ReplayEventKind::Settings) {
    shake_ = e.shake;
    numbers_ = e.numbers;
  }
  stream_.event(e);
}

std::span<const std::uint8_t> ReplayRecorder::finish(std::uint64_t digest) {
  if (!recording_) return {};
  stream_.end();
  finishReplayFile(buf_, streamOffset_, stream_.frameCount(), digest);
  recording_ = false;
  return buf_;
}

std::span<const std::uint8_t> ReplayRecorder::snapshot(std::uint64_t digest) {
  if (!recording_) return {};
  snapshot_.assign(buf_.begin(), buf_.end());
  // A copy of the writer ends the copy of the file; the writer itself goes
  // on where it was.
  ReplayStreamWriter ending = stream_;
  ending.moveTo(snapshot_);
  ending.end();
  finishReplayFile(snapshot_, streamOffset_, ending.frameCount(), digest);
  return snapshot_;
}

void ReplayRecorder::drop() {
  recording_ = false;
  buf_.clear();
}

}  // namespace orvalith
