// Native test double of the audio output: a clock that tests set by hand,
// and a record of every voice and noise burst in order, each with its delay
// (start minus the clock when it was scheduled). It can play a platform
// without audio, where open() never finds a context.
#pragma once

#include <vector>

#include "platform/audio_output.h"

namespace orvalith::testing {

struct RecordedVoice {
  Voice voice;
  double delay = 0;  // voice.start - the clock when it was scheduled
};

struct RecordedNoise {
  NoiseBurst burst;
  double delay = 0;
};

class RecordingAudio final : public AudioOutput {
 public:
  bool open() override;
  double now() override { return context ? clock : 0; }
  void setBusGain(AudioBus bus, double gain) override;
  void voice(const Voice& v) override;
  void noise(const NoiseBurst& n) override;
  double random() override;

  double busGain(AudioBus bus) const { return gains[static_cast<int>(bus)]; }
  void clear() {
    voices.clear();
    bursts.clear();
  }

  // Set freely by tests.
  double clock = 0;              // the audio clock in seconds
  bool hasAudio = true;          // false: the platform offers no context
  std::vector<double> randoms;   // what random() returns, in turn; 0 once used up

  // Read by tests.
  bool context = false;
  int opens = 0;                 // open() calls
  int contextsMade = 0;
  int randomDraws = 0;
  double gains[3] = {0, 0, 0};   // by AudioBus
  std::vector<RecordedVoice> voices;
  std::vector<RecordedNoise> bursts;
};

}  // namespace orvalith::testing
