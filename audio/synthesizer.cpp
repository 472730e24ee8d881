/*
 * Tracks whether the audio output has opened and, on the first successful open, sets the master
 * gain and the two bus gains from the stored volumes. Volumes and switches may be set before that
 * and take effect once a context exists. play turns a recipe into voices and an optional noise
 * burst, all timed from one reading of the audio clock.
 */
#include "audio/synthesizer.h"

#include <algorithm>

#include "audio/effect_recipes.h"

namespace orvalith {

void Synthesizer::unlock() {
  // Gains are applied only on the change from closed to open, so repeated unlocks do not reset
  // them.
  const bool wasOpen = context_;
  context_ = audio_.open();
  if (context_ && !wasOpen) {
    audio_.setBusGain(AudioBus::Master, MASTER_GAIN);
    applyBusGains();
  }
}

void Synthesizer::setVolumes(double music, double effects) {
  // Values are stored even without a context, and unlock applies them later.
  const bool changed = music != musicVolume_ || effects != effectsVolume_;
  musicVolume_ = music;
  effectsVolume_ = effects;
  if (changed && context_) applyBusGains();
}

void Synthesizer::applyBusGains() {
  audio_.setBusGain(AudioBus::Effects, EFFECTS_GAIN * effectsVolume_ / 100);
  audio_.setBusGain(AudioBus::Music, MUSIC_GAIN * musicVolume_ / 100);
}

void Synthesizer::setMusic(bool on) {
  musicOn_ = on;
  if (!on) music_.stop();
}

void Synthesizer::startMusic() {
  if (context_ && musicOn_) music_.start();
}

bool Synthesizer::throttle(Sfx sfx, double ms) {
  const double now = timers_.nowMs();
  double& last = last_[static_cast<std::size_t>(sfx)];
  // A refused call leaves last as it was: with a 45 ms throttle and a sound at 1000 ms, 1030 is
  // refused and 1045 passes.
  if (now - last < ms) return false;
  last = now;
  return true;
}

void Synthesizer::play(Sfx sfx, int combo) {
  if (!sound_ || !context_) return;
  const EffectRecipe& r = effectRecipe(sfx);
  if (r.toneCount == 0 && !r.hasNoise) return;
  if (r.throttleMs > 0 && !throttle(sfx, r.throttleMs)) return;
  const double u = r.jittered() ? audio_.random() : 0;
  // Combo is clamped to 0 to MAX_COMBO: gem at combo 30 uses 24, so 880 + 40 x 24 = 1840 Hz
  // gliding to 2360 Hz.
  const double c = std::min(std::max(combo, 0), MAX_COMBO);
  const double now = audio_.now();
  for (int i = 0; i < r.toneCount; ++i) {
    const EffectTone& t = r.tones[static_cast<std::size_t>(i)];
    const double step = t.comboStep * c;
    // A glide target of 0 stays 0 rather than getting the combo step.
    audio_.voice({t.wave, t.freq + t.jitter * u + step, t.glideTo != 0 ? t.glideTo + step : 0, now + t.delay,
                  t.length, t.peak, AudioBus::Effects});
  }
  if (r.hasNoise) {
    const EffectNoise& n = r.noise;
    audio_.noise({now, n.length, n.gain, n.band + n.bandJitter * u});
  }
}

}  // namespace orvalith
