// Places the music's eighth notes on the audio clock a little ahead of time:
// a repeating 60 ms timer of the page schedules every eighth that falls
// within the next 0.25 s, each at its exact clock time on the music bus, so
// the rhythm never depends on when a tick comes. A late tick catches up on
// every step it missed, in order.
//
// Owned by the synthesizer, which starts it only once the audio context
// exists and the music switch is on.
#pragma once

#include "platform/audio_output.h"
#include "platform/timers.h"

namespace orvalith {

class MusicSequencer {
 public:
  static constexpr double TIMER_MS = 60;
  static constexpr double LOOK_AHEAD = 0.25;  // seconds
  static constexpr double FIRST_NOTE = 0.1;   // seconds after a start

  // audio and timers must outlive the sequencer.
  MusicSequencer(AudioOutput& audio, Timers& timers) : audio_(audio), timers_(timers) {}
  ~MusicSequencer() { stop(); }
  MusicSequencer(const MusicSequencer&) = delete;
  MusicSequencer& operator=(const MusicSequencer&) = delete;

  // From step 0, the first note FIRST_NOTE from now. Does nothing while running.
  void start();
  // Cancels the timer; notes already on the audio clock play out.
  void stop();
  bool running() const { return timer_ != 0; }

  // 0 to 1; read by every later step. Kept between runs.
  void setIntensity(double x) { intensity_ = x; }

 private:
  void schedule();

  AudioOutput& audio_;
  Timers& timers_;
  int timer_ = 0;          // 0 while stopped
  double nextNote_ = 0;    // audio-clock time of the next eighth to schedule
  int step_ = 0;           // eighths scheduled since the last start
  double intensity_ = 0;
};

}  // namespace orvalith
