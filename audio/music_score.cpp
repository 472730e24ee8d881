#include "audio/music_score.h"

#include <cmath>

namespace orvalith {

namespace {

// MIDI note numbers: A minor, F major, C major, G major, one bar each.
constexpr int CHORDS[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
// Index into the bar's chord, by eighth of the bar.
constexpr int ARPEGGIO[EIGHTHS_PER_BAR] = {0, 1, 2, 1, 2, 1, 0, 2};

constexpr double SPARKLE_FROM = 0.4;  // intensity above which the sparkle plays

}  // namespace

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

MusicStep musicStep(int step, double intensity) {
  const int(&chord)[3] = CHORDS[(step / EIGHTHS_PER_BAR) % 4];
  const int s = step % EIGHTHS_PER_BAR;
  MusicStep out;
  if (s % 2 == 0) {
    out.notes[static_cast<std::size_t>(out.count++)] = {noteFrequency(chord[0] - 24), 1.8 * EIGHTH_SECONDS,
                                                         Wave::Triangle, 0.5};
  }
  out.notes[static_cast<std::size_t>(out.count++)] = {noteFrequency(chord[ARPEGGIO[s]] + 12), 0.9 * EIGHTH_SECONDS,
                                                       Wave::Square, 0.12 + 0.08 * intensity};
  if (intensity > SPARKLE_FROM && s % 4 == 2) {
    out.notes[static_cast<std::size_t>(out.count++)] = {noteFrequency(chord[2] + 24), 0.6 * EIGHTH_SECONDS,
                                                         Wave::Sine, 0.1};
  }
  return out;
}

}  // namespace orvalith
