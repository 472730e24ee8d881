// The page's audio output: one audio context with three gains (master, and
// the effects and music buses feeding it), enveloped oscillator voices and
// band-passed noise bursts, all placed at absolute times of the audio clock.
// The platform renders them on its own clock; the program only schedules.
//
// Who calls: only the synthesizer (audio/), from the page's one thread: the
// context is opened on a user gesture (first pointer press, a screen action,
// a run start), effects are scheduled from the frame step and from handlers,
// music notes from the sequencer's repeating timer.
#pragma once

namespace orvalith {

enum class AudioBus { Master, Effects, Music };

enum class Wave { Sine, Square, Sawtooth, Triangle };

// One oscillator through its own gain: the gain is 0.0001 at start, rises
// exponentially to peak by start + 0.01 s, then falls exponentially to
// 0.0001 by start + length; the oscillator starts at start and stops at
// start + length + 0.02 s. Its frequency is freq at start and, when glideTo
// is not 0, glides exponentially to glideTo by start + length.
struct Voice {
  Wave wave = Wave::Sine;
  double freq = 0;     // Hz
  double glideTo = 0;  // Hz; 0 for a steady pitch
  double start = 0;    // seconds on the audio clock
  double length = 0;   // seconds
  double peak = 0;     // gain at the top of the envelope
  AudioBus bus = AudioBus::Effects;
};

// A burst of white noise whose amplitude falls linearly from full to
// silence over length (a buffer made for this burst at the context's sample
// rate), through a band-pass filter (centre band Hz, Q 0.8) and a constant
// gain, into the effects bus, played once from start.
struct NoiseBurst {
  double start = 0;   // seconds on the audio clock
  double length = 0;  // seconds
  double gain = 0;
  double band = 0;    // Hz
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Called on every user gesture that may start sound (the synthesizer's
  // unlock). Creates the context and its three gains on the first call when
  // the platform has audio; asks a suspended context to resume (the outcome
  // arrives later and is ignored). Returns whether a context exists: false
  // for good when the platform has none. Never reports an error.
  virtual bool open() = 0;

  // Seconds on the audio clock; called before scheduling. 0 without context.
  // Within one frame's step the platform may give every read the value of
  // the frame's first read; reads outside a frame are always fresh.
  virtual double now() = 0;

  // Sets a gain of the graph at once: right after the context is made, and
  // the buses' again whenever a volume changes.
  virtual void setBusGain(AudioBus bus, double gain) = 0;

  // Schedules one voice or burst; ignored without context. Times already in
  // the past lose what lies before the present.
  virtual void voice(const Voice& v) = 0;
  virtual void noise(const NoiseBurst& n) = 0;

  // A non-deterministic number in [0, 1) for the effects' pitch jitter (the
  // noise bursts draw their own). Never one of a run's seeded sources:
  // sound must not change a run.
  virtual double random() = 0;
};

}  // namespace orvalith
