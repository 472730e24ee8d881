#include "replay/replay_player.h"

namespace orvalith {

namespace {

Settings settingsOf(const ReplayStart& start) {
  Settings s;
  s.shake = start.shake;
  s.numbers = start.numbers;
  return s;
}

}  // namespace

void ReplayPlayer::Forward::levelUp(const OfferList& offers) {
  latest = offers;
  to_.levelUp(offers);
}

ReplayPlayer::ReplayPlayer(const Replay& replay, RunEvents& events, SoundSink& sound)
    : replay_(replay),
      settings_(settingsOf(replay.start)),
      forward_(events),
      run_(runConfigOf(replay.start, settings_), forward_, sound),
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
  // Each does what the app controller does for the same request.
  switch (e.kind) {
    case ReplayEventKind::Choose:
      if (e.index < forward_.latest.count) {
        // A copy: the choice may raise the next list, which replaces latest.
        const UpgradeOffer offer = forward_.latest.items[static_cast<std::size_t>(e.index)];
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
    if (last_.stepped) run_.update(last_.dt, last_.mx, last_.my);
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
