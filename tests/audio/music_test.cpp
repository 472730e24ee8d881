// The music: the notes of the loop at the run's intensities, their times on
// the audio clock, the scheduler's timer, and the music switch.
#include <gtest/gtest.h>

#include "tests/audio/audio_fixture.h"

namespace orvalith::testing {
namespace {

constexpr double EIGHTH = 60.0 / 132 / 2;

// The loop's pitches in Hz, by bar: bass, arpeggio chord notes 0/1/2, sparkle.
constexpr double BASS[4] = {55.00, 43.65, 32.70, 49.00};
constexpr double CHORD[4][3] = {{440.00, 523.25, 659.26}, {349.23, 440.00, 523.25}, {261.63, 329.63, 392.00},
                                {392.00, 493.88, 587.33}};
constexpr double SPARKLE[4] = {1318.51, 1046.50, 783.99, 1174.66};
constexpr int PATTERN[8] = {0, 1, 2, 1, 2, 1, 0, 2};

struct Heard {
  double at;  // seconds after the start's first note
  std::string text;
};

// "triangle 55 0.4091s peak 0.5" for a voice, rounded as the expectation.
std::string note(const char* wave, double freq, double length, double peak) {
  char text[96];
  std::snprintf(text, sizeof text, "%s %g %gs peak %g", wave, std::round(freq * 100) / 100,
                std::round(length * 10000) / 10000, std::round(peak * 1000) / 1000);
  return text;
}

// What the loop should play over its first eighths, from the pitch table.
std::vector<Heard> expectedNotes(int eighths, double intensity) {
  std::vector<Heard> out;
  for (int step = 0; step < eighths; ++step) {
    const int bar = (step / 8) % 4;
    const int s = step % 8;
    const double at = step * EIGHTH;
    if (s % 2 == 0) out.push_back({at, note("triangle", BASS[bar], 1.8 * EIGHTH, 0.5)});
    out.push_back({at, note("square", CHORD[bar][PATTERN[s]], 0.9 * EIGHTH, 0.12 + 0.08 * intensity)});
    if (intensity > 0.4 && s % 4 == 2) out.push_back({at, note("sine", SPARKLE[bar], 0.6 * EIGHTH, 0.1)});
  }
  return out;
}

std::vector<Heard> heard(const RecordingAudio& audio, double firstNote) {
  std::vector<Heard> out;
  for (const RecordedVoice& r : audio.voices) {
    EXPECT_EQ(r.voice.bus, AudioBus::Music);
    EXPECT_EQ(r.voice.glideTo, 0);
    out.push_back({r.voice.start - firstNote, note(waveName(r.voice.wave), r.voice.freq, r.voice.length, r.voice.peak)});
  }
  return out;
}

void expectSame(const std::vector<Heard>& got, const std::vector<Heard>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].at, want[i].at, 1e-9) << "note " << i;
    EXPECT_EQ(got[i].text, want[i].text) << "note " << i;
  }
}

struct MusicFixture : SynthFixture {
  MusicFixture() {
    audio.clock = 20;
    clockStart = 20 - timers.now / 1000;
    synth.unlock();
  }
};

TEST(Music, TheFirstBarsAtTheRunsIntensities) {
  // Two whole loops, so every chord, the wrap and the sparkle's bars show.
  for (const double intensity : {0.0, 0.4, 0.40001, 0.5, 1.0}) {
    MusicFixture f;
    f.synth.setIntensity(intensity);
    f.synth.startMusic();
    f.advance(64 * EIGHTH * 1000 - 300);  // stops short of the 65th eighth's window
    expectSame(heard(f.audio, 20.1), expectedNotes(64, intensity));
    if (HasFailure()) FAIL() << "intensity " << intensity;
  }
}

TEST(Music, TheFirstTickComesAfter60MsAndSchedulesTheFirstNoteAbout40MsAhead) {
  MusicFixture f;
  f.synth.startMusic();
  EXPECT_EQ(f.timers.repeatingStarted, 1);
  f.advance(59);
  EXPECT_TRUE(f.audio.voices.empty());
  f.advance(1);
  ASSERT_EQ(f.audio.voices.size(), 2u);  // bass and arpeggio of step 0
  EXPECT_NEAR(f.audio.voices[0].delay, 0.04, 1e-9);
  EXPECT_NEAR(f.audio.voices[0].voice.freq, 55, 1e-9);
}

TEST(Music, ALateTickCatchesUpOnEveryMissedStepInOrderOnTheClock) {
  MusicFixture f;
  f.synth.startMusic();
  f.advance(60);
  f.audio.clear();
  // The page was hidden: no tick for two seconds, then one.
  f.timers.now += 2000;
  f.syncClock();
  f.advance(60);
  std::vector<double> arpeggioTimes;
  for (const RecordedVoice& r : f.audio.voices) {
    if (r.voice.wave == Wave::Square) arpeggioTimes.push_back(r.voice.start);
  }
  ASSERT_EQ(arpeggioTimes.size(), 9u);  // steps 1 to 9: all up to 20.1 + 2.12 + 0.25
  for (std::size_t i = 0; i < arpeggioTimes.size(); ++i) {
    EXPECT_NEAR(arpeggioTimes[i], 20.1 + (static_cast<double>(i) + 1) * EIGHTH, 1e-9);
  }
  EXPECT_LT(f.audio.voices.front().delay, 0);  // partly in the past, as the platform will play it
}

TEST(Music, StartingTwiceKeepsOneTimerAndTheLoopsPlace) {
  MusicFixture f;
  f.synth.startMusic();
  f.advance(1000);
  const std::size_t before = f.audio.voices.size();
  f.synth.startMusic();
  f.advance(1000);
  EXPECT_EQ(f.timers.repeatingStarted, 1);
  EXPECT_EQ(f.timers.pending(), 1);
  const double lastStart = f.audio.voices.back().voice.start;
  EXPECT_GT(f.audio.voices.size(), before);
  EXPECT_NEAR(std::fmod(lastStart - 20.1 + 1e-9, EIGHTH), 0, 1e-6);  // still on the first start's grid
}

TEST(Music, StopCancelsTheTimerAndAStartBeginsAgainFromTheFirstBar) {
  MusicFixture f;
  f.synth.setIntensity(0.7);
  f.synth.startMusic();
  f.advance(3000);
  f.synth.stopMusic();
  EXPECT_EQ(f.timers.pending(), 0);
  EXPECT_FALSE(f.synth.musicRunning());
  f.audio.clear();
  f.advance(1000);
  EXPECT_TRUE(f.audio.voices.empty());

  const double restart = f.audio.clock;
  f.synth.startMusic();
  f.advance(2000);
  expectSame(heard(f.audio, restart + 0.1), expectedNotes(10, 0.7));
}

TEST(Music, TheMusicSwitchStopsTheMusicAndTurningItOnDoesNotStartIt) {
  MusicFixture f;
  f.synth.startMusic();
  f.advance(500);
  f.synth.setMusic(false);
  EXPECT_FALSE(f.synth.musicRunning());
  EXPECT_EQ(f.timers.pending(), 0);
  f.synth.startMusic();  // a run start with the music off
  EXPECT_FALSE(f.synth.musicRunning());
  f.synth.setMusic(true);
  EXPECT_FALSE(f.synth.musicRunning());
  f.synth.startMusic();
  EXPECT_TRUE(f.synth.musicRunning());
}

TEST(Music, TheSoundSwitchLeavesTheMusicPlaying) {
  MusicFixture f;
  f.synth.setSound(false);
  f.synth.startMusic();
  f.synth.play(Sfx::Win, 0);
  f.advance(1000);
  EXPECT_FALSE(f.audio.voices.empty());
  for (const RecordedVoice& r : f.audio.voices) EXPECT_EQ(r.voice.bus, AudioBus::Music);
}

TEST(Music, BeforeTheFirstGestureStartDoesNothingAndALaterStartWorks) {
  SynthFixture f;
  f.synth.startMusic();
  EXPECT_FALSE(f.synth.musicRunning());
  EXPECT_EQ(f.timers.pending(), 0);
  f.synth.unlock();
  f.synth.startMusic();
  f.advance(100);
  EXPECT_TRUE(f.synth.musicRunning());
  EXPECT_EQ(f.audio.voices.size(), 2u);
}

}  // namespace
}  // namespace orvalith::testing
