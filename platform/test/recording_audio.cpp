/*
 * open() makes a context only when none exists and hasAudio is set; until one exists, voices and
 * bursts are dropped unrecorded.
 */
#include "platform/test/recording_audio.h"

#include <cstddef>

namespace orvalith::testing {

bool RecordingAudio::open() {
  ++opens;
  if (!context && hasAudio) {
    context = true;
    ++contextsMade;
  }
  return context;
}

void RecordingAudio::setBusGain(AudioBus bus, double gain) { gains[static_cast<int>(bus)] = gain; }

void RecordingAudio::voice(const Voice& v) {
  if (context) voices.push_back({v, v.start - clock});
}

void RecordingAudio::noise(const NoiseBurst& n) {
  if (context) bursts.push_back({n, n.start - clock});
}

double RecordingAudio::random() {
  // Past the scripted list it answers 0, yet still counts the draw.
  const auto i = static_cast<std::size_t>(randomDraws++);
  return i < randoms.size() ? randoms[i] : 0;
}

}  // namespace orvalith::testing
