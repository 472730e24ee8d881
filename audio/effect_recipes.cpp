/*
 * Builds the constant effect table at compile time from three helpers: recipe sets the throttle
 * and copies tones into slots in order, withNoise adds a noise burst to a copy of a recipe, and
 * arpeggio spaces triangle notes by a fixed step. effectRecipe looks a recipe up by the numeric
 * value of an Sfx and falls back to an empty recipe. jittered reports whether any random offset
 * applies, so a player of the recipe draws a random number only when one is used.
 */
#include "audio/effect_recipes.h"

#include <initializer_list>

namespace orvalith {

namespace {

// One entry per Sfx value from 0 through Buy; the recipe table and any per-effect array sized from
// Buy must agree with it.
constexpr int SFX_COUNT = static_cast<int>(Sfx::Buy) + 1;

constexpr EffectRecipe recipe(double throttleMs, std::initializer_list<EffectTone> tones) {
  EffectRecipe r;
  r.throttleMs = throttleMs;
  // toneCount counts the slots filled so far and is the index of the next one; the win arpeggio's
  // seven pitches fill all MAX_EFFECT_TONES slots.
  for (const EffectTone& t : tones) r.tones[static_cast<std::size_t>(r.toneCount++)] = t;
  return r;
}

// Takes the recipe by value, so it returns a changed copy and the argument is left as it was.
constexpr EffectRecipe withNoise(EffectRecipe r, EffectNoise n) {
  r.hasNoise = true;
  r.noise = n;
  return r;
}

// The same tone at each pitch, the k-th k x step seconds after the first.
constexpr EffectRecipe arpeggio(std::initializer_list<double> freqs, double length, double peak, double step) {
  EffectRecipe r;
  for (const double f : freqs) {
    // No glide, no jitter and no combo step, so an arpeggio is never jittered; for level (step
    // 0.07) the four notes start at 0, 0.07, 0.14 and 0.21 s.
    r.tones[static_cast<std::size_t>(r.toneCount)] = {f, length, Wave::Triangle, peak, 0, step * r.toneCount};
    ++r.toneCount;
  }
  return r;
}

// Indexed by Sfx.
constexpr std::array<EffectRecipe, SFX_COUNT> RECIPES = {
    // hit
    withNoise(recipe(45, {}), {0.06, 0.25, 1800, 600}),
    // kill
    recipe(40, {{.freq = 420, .length = 0.09, .wave = Wave::Square, .peak = 0.05, .glideTo = 160, .jitter = 80}}),
    // gem
    recipe(30, {{.freq = 880, .length = 0.07, .wave = Wave::Sine, .peak = 0.09, .glideTo = 1400, .comboStep = 40}}),
    // coin
    recipe(60, {{1320, 0.06, Wave::Square, 0.04}, {1760, 0.1, Wave::Square, 0.04, 0, 0.05}}),
    // hurt
    withNoise(recipe(160, {{220, 0.18, Wave::Sawtooth, 0.12, 90}}), {0.12, 0.2, 500}),
    // level
    arpeggio({523, 659, 784, 1047}, 0.18, 0.14, 0.07),
    // pick
    recipe(0, {{660, 0.08, Wave::Triangle, 0.12, 990}}),
    // whirl
    withNoise(recipe(100, {}), {0.22, 0.18, 900}),
    // zap
    withNoise(recipe(70, {{1600, 0.12, Wave::Sawtooth, 0.05, 200}}), {0.1, 0.15, 3000}),
    // throw
    recipe(70, {{900, 0.06, Wave::Triangle, 0.05, 500}}),
    // boss
    recipe(0, {{110, 0.9, Wave::Sawtooth, 0.2, 55}, {82, 1.1, Wave::Square, 0.12, 41, 0.1}}),
    // chest
    arpeggio({392, 523, 659, 784, 1047, 1319}, 0.2, 0.12, 0.06),
    // heal
    recipe(0, {{523, 0.15, Wave::Sine, 0.12, 1047}}),
    // lose
    arpeggio({392, 330, 262, 196}, 0.3, 0.12, 0.16),
    // win
    arpeggio({523, 659, 784, 1047, 784, 1047, 1319}, 0.25, 0.13, 0.11),
    // ui
    recipe(0, {{740, 0.05, Wave::Triangle, 0.08}}),
    // buy
    recipe(0, {{988, 0.08, Wave::Square, 0.06}, {1319, 0.14, Wave::Square, 0.06, 0, 0.07}}),
};

// Has no tones and no noise, which callers treat as nothing to play.
constexpr EffectRecipe NOTHING{};

}  // namespace

bool EffectRecipe::jittered() const {
  // A noise burst's band jitter counts only when the recipe has noise: hit (band jitter 600) is
  // jittered, hurt (band jitter 0, no tone jitter) is not.
  if (hasNoise && noise.bandJitter != 0) return true;
  for (int i = 0; i < toneCount; ++i) {
    if (tones[static_cast<std::size_t>(i)].jitter != 0) return true;
  }
  return false;
}

const EffectRecipe& effectRecipe(Sfx sfx) {
  const int i = static_cast<int>(sfx);
  // A negative id or one past Buy gets NOTHING instead of reading outside the table.
  return i >= 0 && i < SFX_COUNT ? RECIPES[static_cast<std::size_t>(i)] : NOTHING;
}

}  // namespace orvalith
