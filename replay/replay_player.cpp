#include "replay/replay_player.h"

namespace orvalith {

ReplayPlayer::ReplayPlayer(const Replay& replay, RunEvents& events, SoundSink& sound)
    : replay_(replay),
      ownSettings_(settingsOf(replay.start)),
      ownRun_(std::in_place, runConfigOf(replay.start, ownSettings_), events, sound),
      settings_(ownSettings_),
      run_(*ownRun_),
      reader_(std::span<const std::uint8_t>(replay.bytes).subspan(replay.streamOffset, replay.streamBytes)) {
  if (replay.frameCount == 0) finishEvents();
}

ReplayPlayer::ReplayPlayer(const Replay& replay, Run& run, Settings& settings)
    : replay_(replay),
      settings_(settings),
      run_(run),
      reader_(std::span<const std::uint8_t>(replay.bytes).subspan(replay.streamOffset, replay.streamBytes)) {
  if (replay.frameCount == 0) finishEvents();
}

void ReplayPlayer::finishEvents() {
  // The events after the last frame happened before the rewards were banked.
  using Kind = ReplayStreamReader::Item::Kind;
  for (ReplayStreamReader::Item item = reader_.next(); item.kind == Kind::Event; item = reader_.next()) {
    apply(item.event);
  }
  done_ = true;
}

void ReplayPlayer::apply(const ReplayEvent& e) {
  if (echo_) echo_->event(e);
  if (identity_ && !run_.over) identity_->event(e);
  // Each does what the app controller does for the same request.
  switch (e.kind) {
    case ReplayEventKind::Choose:
      if (e.index < run_.offers.count) {
        // A copy: the choice may raise the next list, which replaces the run's.
        const UpgradeOffer offer = run_.offers.items[static_cast<std::size_t>(e.index)];
        run_.choose(offer);
      }
      break;
    case ReplayEventKind::Pause:
      run_.paused = true;
      break;
    case ReplayEventKind::Resume:
      run_.paused = false;
      break;
    case ReplayEventKind::Quit:
      run_.finish(false);
      break;
    case ReplayEventKind::Settings:
      settings_.shake = e.shake;
      settings_.numbers = e.numbers;
      break;
  }
  noteEnd();
}

void ReplayPlayer::noteEnd() {
  if (identity_ && run_.over) identity_->ended(run_);
}

ShakeOffset ReplayPlayer::playFrame() {
  if (done_) return {};
  using Kind = ReplayStreamReader::Item::Kind;
  ShakeOffset shake;
  for (;;) {
    const ReplayStreamReader::Item item = reader_.next();
    if (item.kind == Kind::Event) {
      apply(item.event);
      continue;
    }
    if (item.kind != Kind::Frame) {
      // decodeReplay counted the frames, so this only ends a replay that was
      // not checked.
      done_ = true;
      return {};
    }
    last_ = item.frame;
    if (echo_) echo_->frame(last_);
    if (identity_ && !run_.over) identity_->frame(last_);
    if (last_.stepped) run_.update(last_.dt, last_.mx, last_.my);
    noteEnd();
    shake = advanceView(run_, last_.screenW, last_.screenH, last_.zoom);
    break;
  }
  if (++framesPlayed_ == replay_.frameCount) finishEvents();
  return shake;
}

void ReplayPlayer::playToEnd() {
  while (!done_) playFrame();
}

}  // namespace orvalith
