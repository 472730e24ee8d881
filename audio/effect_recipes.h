// The sound effects as data: for each effect id its throttle and the tones
// and noise burst it is made of, all scheduled in one call relative to the
// same moment. The synthesizer (audio/synthesizer.cpp) plays them.
#pragma once

#include <array>

#include "platform/audio_output.h"
#include "sim/run_events.h"

namespace orvalith {

// One oscillator voice of a recipe. Its pitch is freq + jitter x u (u a
// fresh platform random number in [0, 1), drawn once per effect) plus
// comboStep x min(combo, MAX_COMBO); the glide target, when not 0, gets the
// same combo step.
struct EffectTone {
  double freq = 0;
  double length = 0;
  Wave wave = Wave::Sine;
  double peak = 0;
  double glideTo = 0;
  double delay = 0;
  double jitter = 0;
  double comboStep = 0;
};

// A noise burst, centred on band + bandJitter x u.
struct EffectNoise {
  double length = 0;
  double gain = 0;
  double band = 0;
  double bandJitter = 0;
};

inline constexpr int MAX_EFFECT_TONES = 7;
inline constexpr int MAX_COMBO = 24;

struct EffectRecipe {
  double throttleMs = 0;  // 0: never throttled
  int toneCount = 0;
  std::array<EffectTone, MAX_EFFECT_TONES> tones{};
  bool hasNoise = false;
  EffectNoise noise{};

  bool jittered() const;
};

// The recipe of an effect id; an id outside the table has an empty recipe.
const EffectRecipe& effectRecipe(Sfx sfx);

}  // namespace orvalith
