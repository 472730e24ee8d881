// The audio output on the page's Web Audio graph. JavaScript owns the
// context, its gains and every node; C++ only passes numbers across.
#pragma once

#include <array>

#include "platform/audio_output.h"
#include "platform/web/held_reading.h"

namespace orvalith::web {

class WebAudioOutput final : public AudioOutput {
 public:
  static constexpr int RANDOM_BLOCK = 64;

  bool open() override;
  // While the clock is held, the first read of the hold is kept and returned
  // again.
  double now() override;
  void setBusGain(AudioBus bus, double gain) override;
  void voice(const Voice& v) override;
  void noise(const NoiseBurst& n) override;
  // Taken from a block of RANDOM_BLOCK numbers fetched in one call, refilled
  // when used up.
  double random() override;

  // Called by the web entry around one frame: the frame's effects are all
  // scheduled within its step, a few milliseconds at most, so they share one
  // read of the audio clock (the clock itself moves in steps of the render
  // quantum). Outside a hold, in input handlers and in the music sequencer's
  // timer, every read is fresh, so the look-ahead stays exact.
  void holdClock() { clock_.hold(); }
  void releaseClock() { clock_.release(); }

 private:
  HeldReading clock_;
  std::array<double, RANDOM_BLOCK> randoms_{};
  int nextRandom_ = RANDOM_BLOCK;  // index of the next unused number; RANDOM_BLOCK when none is left
};

}  // namespace orvalith::web
