/*
 * Forwards audio calls to the JavaScript imports, passing enums as ints. now reads through a
 * HeldReading, so each hold costs at most one clock read. random serves numbers from a local block
 * that one orvjs_random_fill call refills.
 */
#include "platform/web/web_audio_output.h"

#include "platform/web/js_imports.h"

namespace orvalith::web {

bool WebAudioOutput::open() { return orvjs_audio_open() != 0; }

double WebAudioOutput::now() {
  return clock_.get([] { return orvjs_audio_now(); });
}

void WebAudioOutput::setBusGain(AudioBus bus, double gain) { orvjs_audio_gain(static_cast<int>(bus), gain); }

void WebAudioOutput::voice(const Voice& v) {
  orvjs_audio_voice(static_cast<int>(v.wave), v.freq, v.glideTo, v.start, v.length, v.peak, static_cast<int>(v.bus));
}

void WebAudioOutput::noise(const NoiseBurst& n) { orvjs_audio_noise(n.start, n.length, n.gain, n.band); }

double WebAudioOutput::random() {
  // nextRandom_ starts at RANDOM_BLOCK, so the first call fills; the 65th call refills again.
  if (nextRandom_ == RANDOM_BLOCK) {
    orvjs_random_fill(randoms_.data(), RANDOM_BLOCK);
    nextRandom_ = 0;
  }
  return randoms_[static_cast<std::size_t>(nextRandom_++)];
}

}  // namespace orvalith::web
