// What a run tells the world around it. Both interfaces are called
// synchronously from inside Run::update, Run::choose and Run::finish, in the
// order the events happen; the defaults ignore everything, so a run can be
// stepped headless.
#pragma once

#include <string_view>

#include "sim/records.h"

namespace orvalith {

class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // A level was gained (or another is still pending after a choice): the
  // player must pick one of these. The list is only valid during the call.
  virtual void levelUp(const OfferList& offers) { (void)offers; }
  // A short message; icon is an icon id or nullptr. text is valid during the call.
  virtual void toast(std::string_view text, const char* icon) { (void)text, (void)icon; }
  // A boss arrived (its display name) or died (nullptr).
  virtual void boss(const char* name) { (void)name; }
  // Raised once per run by finish.
  virtual void end(bool win) { (void)win; }
  // Second Wind brought the hero back.
  virtual void revive() {}
};

// Arrivals of the director's schedule, for tools that inspect a run from
// outside. Called right after the enemies were placed.
class DirectorObserver {
 public:
  virtual ~DirectorObserver() = default;
  virtual void swarm(EnemyKind kind, int requested, int spawned) = 0;
  // An elite or a boss was placed; index into the run's enemy pool.
  virtual void arrival(int enemy) = 0;
};

// The game's sound effects by id. The run raises all but the last two, which
// belong to the interface.
enum class Sfx { Hit, Kill, Gem, Coin, Hurt, Level, Pick, Whirl, Zap, Throw, Boss, Chest, Heal, Lose, Win, Ui, Buy };
const char* sfxName(Sfx s);

// The narrow view of the synthesizer that a run needs.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // combo matters only for Sfx::Gem, where it raises the pitch.
  virtual void play(Sfx sfx, int combo) { (void)sfx, (void)combo; }
  // Called at the end of every running step with the music's intensity 0..1.
  virtual void setIntensity(double x) { (void)x; }
};

}  // namespace orvalith
