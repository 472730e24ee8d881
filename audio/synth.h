// What the game asks of its sound: effects by id (through SoundSink, which a
// run also uses), the two switches and the two volumes, the music, and unlocking the audio output
// on a user gesture. The game's synthesizer is audio/synthesizer.h; every
// operation here has an empty default so that test doubles override only
// what they record.
//
// Who calls: runs (effects, intensity, every step), the interface (the "ui"
// and "buy" sounds, unlock on every action), the app controller (switches at
// start-up and on persist, music at run start and end, unlock at run start)
// and the page (unlock on the first pointer press).
#pragma once

#include "sim/run_events.h"

namespace orvalith {

class Synth : public SoundSink {
 public:
  virtual void unlock() {}
  virtual void setSound(bool on) { (void)on; }
  virtual void setMusic(bool on) { (void)on; }
  // The volumes in percent (0 to 100) of the music and of the effects,
  // applied at once to whatever sounds.
  virtual void setVolumes(double music, double effects) {
    (void)music;
    (void)effects;
  }
  virtual void startMusic() {}
  virtual void stopMusic() {}
};

}  // namespace orvalith
