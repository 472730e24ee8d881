/*
 * start arms a repeating timer whose callback, schedule, fills the audio clock up to LOOK_AHEAD
 * past now; stop cancels it. timer_ being 0 is the stopped state that both check.
 */
#include "audio/music_sequencer.h"

#include "audio/music_score.h"

namespace orvalith {

void MusicSequencer::start() {
  if (timer_ != 0) return;
  nextNote_ = audio_.now() + FIRST_NOTE;
  step_ = 0;
  timer_ = timers_.every(TIMER_MS, [this] { schedule(); });
}

void MusicSequencer::stop() {
  if (timer_ == 0) return;
  timers_.cancel(timer_);
  timer_ = 0;
}

void MusicSequencer::schedule() {
  const double now = audio_.now();
  // With nextNote_ 1.0 and now 0.8 the limit is 1.05, so only the eighth at 1.0 is placed and the
  // next waits at about 1.227.
  while (nextNote_ < now + LOOK_AHEAD) {
    const MusicStep notes = musicStep(step_, intensity_);
    for (int i = 0; i < notes.count; ++i) {
      const MusicNote& n = notes.notes[static_cast<std::size_t>(i)];
      audio_.voice({n.wave, n.freq, 0, nextNote_, n.length, n.peak, AudioBus::Music});
    }
    nextNote_ += EIGHTH_SECONDS;
    ++step_;
  }
}

}  // namespace orvalith
