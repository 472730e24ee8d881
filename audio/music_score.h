// What the run's music plays: a four-chord loop at 132 beats per minute, in
// eighth notes. A triangle bass on every quarter, a square arpeggio on every
// eighth that grows louder with the run's intensity, and a high sine sparkle
// on eighths 2 and 6 of each bar once the intensity passes 0.4. Pure data
// and arithmetic; the sequencer (audio/music_sequencer.h) places the notes
// on the audio clock.
#pragma once

#include <array>

#include "platform/audio_output.h"

namespace orvalith {

inline constexpr double EIGHTH_SECONDS = 60.0 / 132.0 / 2.0;
inline constexpr int EIGHTHS_PER_BAR = 8;

// The equal-tempered frequency of a MIDI note number (A4 = note 69 = 440 Hz).
double noteFrequency(int midiNote);

struct MusicNote {
  double freq = 0;
  double length = 0;  // seconds
  Wave wave = Wave::Sine;
  double peak = 0;
};

struct MusicStep {
  int count = 0;
  std::array<MusicNote, 3> notes{};  // bass, arpeggio, sparkle, those that play
};

// The notes of eighth number step since the music started (the loop repeats
// every 32 eighths), at intensity 0 to 1.
MusicStep musicStep(int step, double intensity);

}  // namespace orvalith
