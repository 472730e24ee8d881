// The audio output on the page's Web Audio graph. JavaScript owns the
// context, its gains and every node; C++ only passes numbers across.
#pragma once

#include "platform/audio_output.h"

namespace orvalith::web {

class WebAudioOutput final : public AudioOutput {
 public:
  bool open() override;
  double now() override;
  void setBusGain(AudioBus bus, double gain) override;
  void voice(const Voice& v) override;
  void noise(const NoiseBurst& n) override;
  double random() override;
};

}  // namespace orvalith::web
