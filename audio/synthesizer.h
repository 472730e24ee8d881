// The game's sound: every effect synthesized from oscillator voices and
// noise bursts on the platform's audio output, the sound and music
// switches and volumes, the throttles of the frequent effects, and the music sequencer.
//
// Without an audio context (until the first unlock, or for good on a
// platform without audio) every effect is skipped without touching a
// throttle, and the music does not start. Pitch jitter comes from the audio
// output's own random source, never from a run's.
#pragma once

#include <array>

#include "audio/music_sequencer.h"
#include "audio/synth.h"
#include "platform/audio_output.h"
#include "platform/timers.h"

namespace orvalith {

class Synthesizer final : public Synth {
 public:
  static constexpr double MASTER_GAIN = 0.55;
  static constexpr double EFFECTS_GAIN = 1;
  static constexpr double MUSIC_GAIN = 0.22;

  // audio and timers must outlive the synthesizer. timers also gives the
  // throttles their clock (wall-clock milliseconds, not the run's time).
  Synthesizer(AudioOutput& audio, Timers& timers) : audio_(audio), timers_(timers), music_(audio, timers) {}

  void unlock() override;
  void setSound(bool on) override { sound_ = on; }
  void setMusic(bool on) override;
  // A volume scales its bus's gain (the recipes' own gains stay as they
  // are): 50 % is half the amplitude of 100 %.
  void setVolumes(double music, double effects) override;
  void startMusic() override;
  void stopMusic() override { music_.stop(); }
  void play(Sfx sfx, int combo) override;
  void setIntensity(double x) override { music_.setIntensity(x); }

  bool hasContext() const { return context_; }
  bool musicRunning() const { return music_.running(); }

 private:
  // True when the effect may sound now, recording the time; false while it
  // sounded less than ms ago.
  bool throttle(Sfx sfx, double ms);
  void applyBusGains();

  AudioOutput& audio_;
  Timers& timers_;
  MusicSequencer music_;
  bool context_ = false;
  bool sound_ = true;
  bool musicOn_ = true;
  double musicVolume_ = 100;
  double effectsVolume_ = 100;
  std::array<double, static_cast<int>(Sfx::Buy) + 1> last_{};  // ms; 0 before an effect first sounds
};

}  // namespace orvalith
