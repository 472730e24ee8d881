// The sound effects: what each recipe schedules, the throttles on the page's
// clock, the switches, and the unlock rules.
#include <gtest/gtest.h>

#include "tests/audio/audio_fixture.h"

namespace orvalith::testing {
namespace {

using Texts = std::vector<std::string>;

// One row of the recipe table: the effect, the combo handed to play, and the texts take must
// return, voices before bursts and in scheduling order. The Gem rows show combo raising the pitch
// 40 Hz a step up to 24: 5 gives 880 + 200 = 1080, while 24 and 90 both give 1840.
struct EffectCase {
  Sfx sfx;
  int combo;
  Texts scheduled;
};

// Pitch jitter u = 0.5 throughout.
const EffectCase EFFECTS[] = {
    {Sfx::Hit, 0, {"noise 0.06s gain 0.25 band 2100 +0"}},
    {Sfx::Kill, 0, {"square 460->160 0.09s peak 0.05 +0 effects"}},
    {Sfx::Gem, 0, {"sine 880->1400 0.07s peak 0.09 +0 effects"}},
    {Sfx::Gem, 5, {"sine 1080->1600 0.07s peak 0.09 +0 effects"}},
    {Sfx::Gem, 24, {"sine 1840->2360 0.07s peak 0.09 +0 effects"}},
    {Sfx::Gem, 90, {"sine 1840->2360 0.07s peak 0.09 +0 effects"}},
    {Sfx::Coin, 0, {"square 1320 0.06s peak 0.04 +0 effects", "square 1760 0.1s peak 0.04 +0.05 effects"}},
    {Sfx::Hurt, 0, {"sawtooth 220->90 0.18s peak 0.12 +0 effects", "noise 0.12s gain 0.2 band 500 +0"}},
    {Sfx::Level,
     0,
     {"triangle 523 0.18s peak 0.14 +0 effects", "triangle 659 0.18s peak 0.14 +0.07 effects",
      "triangle 784 0.18s peak 0.14 +0.14 effects", "triangle 1047 0.18s peak 0.14 +0.21 effects"}},
    {Sfx::Pick, 0, {"triangle 660->990 0.08s peak 0.12 +0 effects"}},
    {Sfx::Whirl, 0, {"noise 0.22s gain 0.18 band 900 +0"}},
    {Sfx::Zap, 0, {"sawtooth 1600->200 0.12s peak 0.05 +0 effects", "noise 0.1s gain 0.15 band 3000 +0"}},
    {Sfx::Throw, 0, {"triangle 900->500 0.06s peak 0.05 +0 effects"}},
    {Sfx::Boss, 0, {"sawtooth 110->55 0.9s peak 0.2 +0 effects", "square 82->41 1.1s peak 0.12 +0.1 effects"}},
    {Sfx::Chest,
     0,
     {"triangle 392 0.2s peak 0.12 +0 effects", "triangle 523 0.2s peak 0.12 +0.06 effects",
      "triangle 659 0.2s peak 0.12 +0.12 effects", "triangle 784 0.2s peak 0.12 +0.18 effects",
      "triangle 1047 0.2s peak 0.12 +0.24 effects", "triangle 1319 0.2s peak 0.12 +0.3 effects"}},
    {Sfx::Heal, 0, {"sine 523->1047 0.15s peak 0.12 +0 effects"}},
    {Sfx::Lose,
     0,
     {"triangle 392 0.3s peak 0.12 +0 effects", "triangle 330 0.3s peak 0.12 +0.16 effects",
      "triangle 262 0.3s peak 0.12 +0.32 effects", "triangle 196 0.3s peak 0.12 +0.48 effects"}},
    {Sfx::Win,
     0,
     {"triangle 523 0.25s peak 0.13 +0 effects", "triangle 659 0.25s peak 0.13 +0.11 effects",
      "triangle 784 0.25s peak 0.13 +0.22 effects", "triangle 1047 0.25s peak 0.13 +0.33 effects",
      "triangle 784 0.25s peak 0.13 +0.44 effects", "triangle 1047 0.25s peak 0.13 +0.55 effects",
      "triangle 1319 0.25s peak 0.13 +0.66 effects"}},
    {Sfx::Ui, 0, {"triangle 740 0.05s peak 0.08 +0 effects"}},
    {Sfx::Buy, 0, {"square 988 0.08s peak 0.06 +0 effects", "square 1319 0.14s peak 0.06 +0.07 effects"}},
};

// Each case gets a fresh fixture, so a throttle left by the previous case cannot drop this one.
// The audio clock is set to 12.5 so that every voice's "+0" delay and every burst's start can be
// checked against one moment.
TEST(Effects, EachRecipeSchedulesItsVoicesAndBurstsFromTheSameMoment) {
  for (const EffectCase& c : EFFECTS) {
    SynthFixture f;
    f.audio.clock = 12.5;
    f.audio.randoms = {0.5};
    f.synth.unlock();
    f.synth.play(c.sfx, c.combo);
    EXPECT_EQ(f.take(), c.scheduled) << sfxName(c.sfx) << " combo " << c.combo;
    // A burst's text carries only its delay, so its absolute start is checked here against the
    // clock set above.
    for (const RecordedNoise& n : f.audio.bursts) EXPECT_DOUBLE_EQ(n.burst.start, 12.5);
  }
}

// Win and Hurt must draw nothing; Hit then Kill draw one each, taking 0 and then 0.999 from the
// script.
TEST(Effects, OnlyTheJitteredEffectsDrawRandomNumbersAndEachDrawsOne) {
  SynthFixture f;
  f.audio.randoms = {0, 0.999};
  f.synth.unlock();
  f.synth.play(Sfx::Win, 0);
  f.synth.play(Sfx::Hurt, 0);
  EXPECT_EQ(f.audio.randomDraws, 0);
  f.synth.play(Sfx::Hit, 0);
  f.timers.now += 1000;
  f.synth.play(Sfx::Kill, 0);
  EXPECT_EQ(f.audio.randomDraws, 2);
  ASSERT_EQ(f.audio.bursts.size(), 2u);
  // Hurt's noise is the first burst and Hit's is the second. Hit drew 0 and got band 1800, where
  // the table's draw of 0.5 gave 2100, so the jitter spans 600 Hz.
  EXPECT_DOUBLE_EQ(f.audio.bursts[1].burst.band, 1800);
  // Kill drew 0.999: 420 + 80 * 0.999 Hz, against 460 for the table's 0.5.
  EXPECT_NEAR(f.audio.voices.back().voice.freq, 420 + 80 * 0.999, 1e-9);
}

// Integers cast to Sfx that name no recipe must schedule nothing and must not throw.
TEST(Effects, AnIdOutsideTheTablePlaysNothing) {
  SynthFixture f;
  f.synth.unlock();
  f.synth.play(static_cast<Sfx>(17), 0);
  f.synth.play(static_cast<Sfx>(-1), 0);
  EXPECT_TRUE(f.take().empty());
}

// The second effect is played gapMs after the first on the page's clock; secondSounds says whether
// it schedules anything.
struct ThrottleCase {
  Sfx first;
  Sfx second;
  double gapMs;
  bool secondSounds;
};

// Each throttled pair straddles its window: one millisecond short is dropped and the exact gap
// sounds, so Hit's window is 45 ms, with 44 dropped and 45 heard.
const ThrottleCase THROTTLES[] = {
    {Sfx::Hit, Sfx::Hit, 44, false},      {Sfx::Hit, Sfx::Hit, 45, true},
    {Sfx::Kill, Sfx::Kill, 39, false},    {Sfx::Kill, Sfx::Kill, 40, true},
    {Sfx::Gem, Sfx::Gem, 29, false},      {Sfx::Gem, Sfx::Gem, 30, true},
    {Sfx::Coin, Sfx::Coin, 59, false},    {Sfx::Coin, Sfx::Coin, 60, true},
    {Sfx::Hurt, Sfx::Hurt, 159, false},   {Sfx::Hurt, Sfx::Hurt, 160, true},
    {Sfx::Whirl, Sfx::Whirl, 99, false},  {Sfx::Whirl, Sfx::Whirl, 100, true},
    {Sfx::Zap, Sfx::Zap, 69, false},      {Sfx::Zap, Sfx::Zap, 70, true},
    {Sfx::Throw, Sfx::Throw, 69, false},  {Sfx::Throw, Sfx::Throw, 70, true},
    // Separate throttles: a knife volley and a lightning strike in one frame.
    {Sfx::Throw, Sfx::Zap, 0, true},      {Sfx::Hit, Sfx::Kill, 0, true},
    // Never throttled.
    {Sfx::Level, Sfx::Level, 0, true},    {Sfx::Chest, Sfx::Chest, 0, true},
    {Sfx::Lose, Sfx::Lose, 0, true},      {Sfx::Win, Sfx::Win, 0, true},
    {Sfx::Pick, Sfx::Pick, 0, true},      {Sfx::Ui, Sfx::Ui, 0, true},
    {Sfx::Buy, Sfx::Buy, 0, true},        {Sfx::Boss, Sfx::Boss, 0, true},
    {Sfx::Heal, Sfx::Heal, 0, true},
};

// Only timers.now moves between the two plays, never the audio clock, so these windows are read on
// the page's clock.
TEST(Effects, ThrottlesDropAnEffectThatSoundedTooRecentlyOnThePagesClock) {
  for (const ThrottleCase& c : THROTTLES) {
    SynthFixture f;
    f.synth.unlock();
    f.synth.play(c.first, 0);
    ASSERT_FALSE(f.take().empty());
    f.timers.now += c.gapMs;
    f.synth.play(c.second, 0);
    // One test runs every case, so the message names both effects and the gap.
    EXPECT_EQ(!f.take().empty(), c.secondSounds)
        << sfxName(c.first) << " then " << sfxName(c.second) << " " << c.gapMs << " ms later";
  }
}

// Hit plays at 0, is dropped at 30 and sounds at 45. Had the dropped play restarted the window, 45
// - 30 = 15 ms would still be inside it and the third Hit would be dropped too.
TEST(Effects, ADroppedEffectIsNotPostponedAndDoesNotMoveItsThrottle) {
  SynthFixture f;
  f.synth.unlock();
  f.synth.play(Sfx::Hit, 0);
  f.timers.now += 30;
  f.synth.play(Sfx::Hit, 0);  // dropped; the throttle still counts from the first
  f.timers.now += 15;
  f.synth.play(Sfx::Hit, 0);
  EXPECT_EQ(f.audio.bursts.size(), 2u);
  // A whole second lets any pending timer fire; the count staying at 2 shows the dropped Hit was
  // never queued for later.
  f.advance(1000);
  EXPECT_EQ(f.audio.bursts.size(), 2u);
}

// Before unlock, play returns before drawing a random or recording a time, so a Hit 10 ms later
// sounds even though 10 is well inside its 45 ms window.
TEST(Effects, WithoutContextNothingPlaysAndNoThrottleTimeIsRecorded) {
  SynthFixture f;
  f.synth.play(Sfx::Hit, 0);
  f.synth.play(Sfx::Win, 0);
  EXPECT_TRUE(f.take().empty());
  EXPECT_EQ(f.audio.randomDraws, 0);
  f.timers.now += 10;
  f.synth.unlock();
  f.synth.play(Sfx::Hit, 0);  // 10 ms after the silent one: sounds at once
  EXPECT_EQ(f.take().size(), 1u);
}

// A muted play records no throttle time either: the Hit 10 ms after the muted one still sounds
// once sound is back on.
TEST(Effects, TheSoundSwitchSilencesEffectsWithoutTouchingThrottles) {
  SynthFixture f;
  f.synth.unlock();
  f.synth.setSound(false);
  f.synth.play(Sfx::Hit, 0);
  f.synth.play(Sfx::Level, 0);
  EXPECT_TRUE(f.take().empty());
  f.timers.now += 10;
  f.synth.setSound(true);
  f.synth.play(Sfx::Hit, 0);
  EXPECT_EQ(f.take().size(), 1u);
}

TEST(Unlock, MakesTheContextOnceWithItsGainsAndOnlyReopensItAfterwards) {
  SynthFixture f;
  EXPECT_FALSE(f.synth.hasContext());
  f.synth.unlock();
  f.synth.unlock();
  f.synth.unlock();
  EXPECT_TRUE(f.synth.hasContext());
  EXPECT_EQ(f.audio.contextsMade, 1);
  EXPECT_EQ(f.audio.opens, 3);  // each unlock asks a suspended context to resume
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Master), 0.55);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Effects), 1);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Music), 0.22);
}

// The volumes scale the buses that the voices feed, at once and also when
// they were set before the context existed; the recipes' own peaks stay as
// they are and the master gain stays.
TEST(Volume, ScalesTheEffectsAndMusicBusesAtOnce) {
  // setVolumes takes music first, then effects, as the gains below show. Values given before the
  // context exists are applied when unlock makes it.
  SynthFixture f;
  f.synth.setVolumes(50, 30);
  EXPECT_EQ(f.audio.opens, 0) << "nothing is made before a gesture";
  f.synth.unlock();
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Master), Synthesizer::MASTER_GAIN);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Effects), 0.3 * Synthesizer::EFFECTS_GAIN);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Music), 0.5 * Synthesizer::MUSIC_GAIN);
  f.synth.setVolumes(100, 0);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Effects), 0);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Music), Synthesizer::MUSIC_GAIN);
  // With effects at 0 the recipe is still scheduled; only the bus gain is zero.
  f.synth.play(Sfx::Buy, 0);
  const std::vector<std::string> played = f.take();
  ASSERT_FALSE(played.empty()) << "a silent bus still plays: the mute is the switch";
  f.synth.setVolumes(100, 100);
  f.advance(1000);  // past any throttle
  f.synth.play(Sfx::Buy, 0);
  // The texts match at both volumes because volume scales the bus, not each voice's peak.
  EXPECT_EQ(f.take(), played) << "the same voices at their own peaks";
}

// The loop repeats every call three times to show that no later unlock, play or music call makes a
// context, starts a timer or draws a random once the platform reports no audio.
TEST(Unlock, APlatformWithoutAudioStaysSilentForGood) {
  SynthFixture f;
  f.audio.hasAudio = false;
  for (int i = 0; i < 3; ++i) {
    f.synth.unlock();
    f.synth.play(Sfx::Hit, 0);
    f.synth.play(Sfx::Win, 0);
    f.synth.startMusic();
    f.synth.setIntensity(1);
    f.advance(500);
  }
  EXPECT_FALSE(f.synth.hasContext());
  EXPECT_FALSE(f.synth.musicRunning());
  EXPECT_EQ(f.timers.pending(), 0);
  EXPECT_EQ(f.audio.randomDraws, 0);
  EXPECT_DOUBLE_EQ(f.audio.busGain(AudioBus::Master), 0);
  EXPECT_TRUE(f.take().empty());
}

}  // namespace
}  // namespace orvalith::testing
