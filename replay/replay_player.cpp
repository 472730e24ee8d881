#include "replay/replay_player.h"

#include "sim/frame_step.h"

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
    if (const char* why = apply(item.event)) {
      stop(why);
      return;
    }
  }
  done_ = true;
}

void ReplayPlayer::stop(const char* why) {
  fault_ = why;
  done_ = true;
}

const char* ReplayPlayer::eventFault(const ReplayEvent& e) const {
  // The app controller ignores (and so never records) a pause of a paused
  // or ended run and giving up an ended one; "Resume" is only offered by the
  // pause dialog.
  switch (e.kind) {
    case ReplayEventKind::Pause:
      return run_.paused || run_.over ? "a pause of a run that is already paused or over" : nullptr;
    case ReplayEventKind::Resume:
      return pauseOpen_ ? nullptr : "a resume with no pause to end";
    case ReplayEventKind::Quit:
      return run_.over ? "giving up a run that is over" : nullptr;
    case ReplayEventKind::Choose:
    case ReplayEventKind::Settings:
      break;
  }
  return nullptr;
}

const char* ReplayPlayer::apply(const ReplayEvent& e) {
  if (const char* why = eventFault(e)) return why;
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
      pauseOpen_ = true;
      break;
    case ReplayEventKind::Resume:
      run_.paused = false;
      pauseOpen_ = false;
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
  return nullptr;
}

void ReplayPlayer::noteEnd() {
  if (identity_ && run_.over) identity_->ended(run_);
}

const char* ReplayPlayer::frameFault(const ReplayFrame& f) {
  // The frame loop steps the run exactly when it is not paused.
  if (f.stepped && run_.paused) return "a frame steps the run while it is paused";
  if (!f.stepped && !run_.paused) return "a frame leaves the run unstepped while it is not paused";
  if (!run_.over) return nullptr;
  // Frames come at most one a millisecond (sim/frame_step.h), each stepping
  // by no more than the time since the last.
  const double limitMs = (run_.won ? RUN_WIN_BANK_DELAY_MS : RUN_LOSS_BANK_DELAY_MS) + REPLAY_END_SLACK_MS;
  ++endFrames_;
  if (f.stepped) endSeconds_ += f.dt;
  if (static_cast<double>(endFrames_) * MIN_FRAME_STEP * 1000 > limitMs || endSeconds_ * 1000 > limitMs) {
    return "the replay goes on after the run's end longer than the game shows it";
  }
  return nullptr;
}

ShakeOffset ReplayPlayer::playFrame() {
  if (done_) return {};
  using Kind = ReplayStreamReader::Item::Kind;
  ShakeOffset shake;
  for (;;) {
    const ReplayStreamReader::Item item = reader_.next();
    if (item.kind == Kind::Event) {
      if (const char* why = apply(item.event)) {
        stop(why);
        return {};
      }
      continue;
    }
    if (item.kind != Kind::Frame) {
      // decodeReplay counted the frames, so this only ends a replay that was
      // not checked.
      done_ = true;
      return {};
    }
    if (const char* why = frameFault(item.frame)) {
      stop(why);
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
