// A synthesizer on the recording audio output, with the page's clock and the
// audio clock moved together by hand, and voices written as short texts so a
// failing comparison shows every field at once.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/synthesizer.h"
#include "platform/test/recording_audio.h"
#include "platform/test/stepped_timers.h"

namespace orvalith::testing {

inline const char* waveName(Wave w) {
  switch (w) {
    case Wave::Sine: return "sine";
    case Wave::Square: return "square";
    case Wave::Sawtooth: return "sawtooth";
    case Wave::Triangle: return "triangle";
  }
  return "?";
}

inline const char* busName(AudioBus b) {
  switch (b) {
    case AudioBus::Master: return "master";
    case AudioBus::Effects: return "effects";
    case AudioBus::Music: return "music";
  }
  return "?";
}

// "square 460->160 0.09s peak 0.05 +0 effects": wave, frequency, glide
// target (when there is one), length, peak, delay and bus, to 2 decimals.
inline std::string describe(const RecordedVoice& r) {
  const Voice& v = r.voice;
  char glide[32] = "";
  if (v.glideTo != 0) std::snprintf(glide, sizeof glide, "->%g", std::round(v.glideTo * 100) / 100);
  char text[160];
  std::snprintf(text, sizeof text, "%s %g%s %gs peak %g +%g %s", waveName(v.wave), std::round(v.freq * 100) / 100,
                glide, std::round(v.length * 10000) / 10000, std::round(v.peak * 1000) / 1000,
                std::round(r.delay * 1000) / 1000, busName(v.bus));
  return text;
}

// "noise 0.06s gain 0.25 band 2100 +0".
inline std::string describe(const RecordedNoise& r) {
  char text[120];
  std::snprintf(text, sizeof text, "noise %gs gain %g band %g +%g", r.burst.length, r.burst.gain, r.burst.band,
                std::round(r.delay * 1000) / 1000);
  return text;
}

struct SynthFixture {
  RecordingAudio audio;
  SteppedTimers timers;
  Synthesizer synth{audio, timers};
  double clockStart = 0;  // the audio clock when the page's clock read 0

  SynthFixture() {
    timers.now = 5000;  // five seconds after the page started
    syncClock();
  }

  void syncClock() { audio.clock = clockStart + timers.now / 1000; }

  // Moves both clocks on by ms, a millisecond at a time, so each timer tick
  // reads the audio clock of its own moment.
  void advance(double ms) {
    for (double t = 0; t < ms; t += 1) {
      audio.clock = clockStart + (timers.now + 1) / 1000;
      timers.advance(1);
    }
  }

  // Everything scheduled since the last call, voices then noise bursts.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const RecordedVoice& v : audio.voices) out.push_back(describe(v));
    for (const RecordedNoise& n : audio.bursts) out.push_back(describe(n));
    audio.clear();
    return out;
  }
};

}  // namespace orvalith::testing
