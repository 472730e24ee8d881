// A run written to a snapshot and read back into a fresh run goes on exactly
// as the run never written: at moments that exercise different parts of the
// state, both runs are stepped side by side with the same input and compared
// every frame by digest and by the events they raise. Damaged snapshots, and
// snapshots of another version or another run, are refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/digest.h"
#include "sim/run_snapshot.h"
#include "run_fixture.h"

namespace orvalith {
namespace {

using testing::RunHarness;

constexpr double DT = 1.0 / 60;

// One frame of a player who walks in a slow circle and takes the first offer.
void playFrame(Run& run, int frame) {
  if (run.over) return;
  if (run.pendingLevels > 0 && run.offers.count > 0) {
    run.choose(run.offers.items[0]);
    return;
  }
  if (run.paused) return;
  const double a = frame * 0.004;
  run.update(DT, std::cos(a), std::sin(a));
}

// Writes h's run, reads it into a fresh run of the same config, then plays
// both for `frames` frames, expecting equal digests every frame and the same
// events from then on.
void expectGoesOnAsNeverSaved(RunHarness& h, ForgeLevels forge, int frames) {
  const std::vector<std::uint8_t> bytes = writeRunSnapshot(*h);
  RunHarness copy(h->cfg.hero->id, h->cfg.seed, forge, h->cfg.daily);
  copy->noContact = h->noContact;  // the tool's switch, not the run's state
  std::string error;
  ASSERT_TRUE(readRunSnapshot(bytes, *copy, error)) << error;
  ASSERT_EQ(digest(*copy), digest(*h)) << "at t " << h->t;
  ASSERT_EQ(writeRunSnapshot(*copy), bytes) << "written again, the bytes differ";
  const std::size_t eventsBefore = h.events.log.size();
  for (int f = 0; f < frames; ++f) {
    playFrame(*h, f);
    playFrame(*copy, f);
    ASSERT_EQ(digest(*copy), digest(*h)) << "frame " << f << " after t " << h->t;
  }
  const std::vector<std::string> since(h.events.log.begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                                       h.events.log.end());
  EXPECT_EQ(copy.events.log, since);
  // The report's counts are outside the digest: whole snapshots compare them.
  EXPECT_EQ(writeRunSnapshot(*copy), writeRunSnapshot(*h)) << "the two runs' counts went apart";
}

struct Moment {
  const char* name;
  ForgeLevels forge;
  bool godMode;  // the hero is never hit, so the run reaches its bosses
  // Plays the run up to the moment (frame counts from 0).
  std::function<void(RunHarness&)> reach;
};

void playUntil(RunHarness& h, const std::function<bool(const Run&)>& done) {
  for (int f = 0; !done(*h) && f < 60 * 60 * 12; ++f) playFrame(*h, f);
  ASSERT_TRUE(done(*h)) << "the moment never came";
}

TEST(RunSnapshot, ARunReadBackGoesOnAsIfNeverWritten) {
  constexpr ForgeLevels VETERAN{5, 5, 5, 5, 5, 5, 1};
  const std::vector<Moment> moments = {
      {"the first frame", {}, false, [](RunHarness&) {}},
      {"a level-up waiting for its choice", {}, false,
       [](RunHarness& h) { playUntil(h, [](const orvalith::Run& r) { return r.pendingLevels > 0 && r.paused; }); }},
      {"a minute in, a crowd and effects in flight", VETERAN, false,
       [](RunHarness& h) { playUntil(h, [](const orvalith::Run& r) { return r.t >= 60; }); }},
      {"the King Slime alive", VETERAN, true,
       [](RunHarness& h) {
         playUntil(h, [](const orvalith::Run& r) { return r.bossRef != NO_ENEMY && r.t > 301; });
       }},
      {"during a revive", VETERAN, false,
       [](RunHarness& h) {
         playUntil(h, [](const orvalith::Run& r) { return r.t > 5; });
         h->hp = 1;
         h.place(EnemyKind::Golem, h->px + 5, h->py);
         playUntil(h, [](const orvalith::Run& r) { return r.revives == 0; });
       }},
      {"the final frame", {}, false,
       [](RunHarness& h) {
         h->hp = 1;
         h.place(EnemyKind::Golem, h->px, h->py);
         playUntil(h, [](const orvalith::Run& r) { return r.over; });
       }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    RunHarness h("kael", 7, m.forge);
    h->noContact = m.godMode;
    m.reach(h);
    if (HasFatalFailure()) return;
    expectGoesOnAsNeverSaved(h, m.forge, 60 * 60);
    if (HasFatalFailure()) return;
  }
}

// Ends a snapshot with the checksum of what comes before, as the writer does.
std::vector<std::uint8_t> sealed(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() - 8);
  std::uint64_t sum = runSnapshotChecksum(bytes);
  for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<std::uint8_t>(sum >> (8 * k)));
  return bytes;
}

TEST(RunSnapshot, RefusesWhatItCannotTrustWithAReason) {
  RunHarness h("kael", 7);
  for (int f = 0; f < 600; ++f) playFrame(*h, f);
  const std::vector<std::uint8_t> good = writeRunSnapshot(*h);
  // The payload's length and the enemy list's count sit at fixed places: after
  // the 16 header bytes come the hero ("kael" with its length), the Forge
  // (7 numbers), the seed, the daily flag, the clock, three flags and both
  // random sources.
  constexpr std::size_t ENEMY_COUNT_AT = 16 + 5 + 7 * 8 + 4 + 1 + 8 + 3 + 8;
  const auto edited = [&](const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> b = good;
    edit(b);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
    std::uint32_t seed = 7;
  };
  const std::vector<Case> cases = {
      {"a byte changed", edited([](auto& b) { b[b.size() / 2] ^= 0x10; }), "checksum"},
      {"cut short", edited([](auto& b) { b.resize(b.size() - 9); }), "length"},
      {"empty", {}, "not a run snapshot"},
      {"another version", sealed(edited([](auto& b) { b[8] = 2; })), "another version"},
      {"a replay file", edited([](auto& b) { b[0] = 'X'; }), "not a run snapshot"},
      {"of another seed", good, "another run", 8},
      {"an enemy count beyond the input", sealed(edited([&](auto& b) { b[ENEMY_COUNT_AT + 3] = 0x7f; })),
       "longer than it may be"},
      {"an unknown enemy kind", sealed(edited([&](auto& b) { b[ENEMY_COUNT_AT + 4 + 1] = 200; })), "kind is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunHarness target("kael", c.seed);
    std::string error;
    EXPECT_FALSE(readRunSnapshot(c.bytes, *target, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  RunHarness target("kael", 7);
  std::string error;
  EXPECT_TRUE(readRunSnapshot(good, *target, error)) << error;
}

}  // namespace
}  // namespace orvalith
