// The replay file: what is written is read back bit for bit, a played replay
// reaches the recorded run's state, and anything that is not a replay the
// recorder wrote is refused with a message instead of being played.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "sim/digest.h"
#include "tests/replay/replay_fixture.h"
#include "tests/sim/run_fixture.h"

namespace orvalith::testing {
namespace {

// One recorded item: a frame or an event.
struct Entry {
  bool isFrame = true;
  ReplayFrame frame;
  ReplayEvent event;
  bool hasStick = false;  // the stick the controls held for the frame
  StickPose stick;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Frames and events that take every path of the stream's codes.
std::vector<Entry> everyKindOfEntry() {
  std::vector<Entry> out;
  auto frame = [&](bool stepped, double dt, double mx, double my, double w = 1280, double h = 720, double z = 1.5) {
    out.push_back(Entry{true, ReplayFrame{stepped, dt, mx, my, w, h, z}, {}, false, {}});
  };
  auto event = [&](ReplayEvent e) { out.push_back(Entry{false, {}, e, false, {}}); };
  const double s = std::sqrt(0.5);
  event(ReplayEvent{ReplayEventKind::Settings, 0, false, true});  // before the first frame
  frame(false, 0, 0, 0);                                            // a paused first frame
  for (int i = 0; i < 3; ++i) frame(false, 0, 0, 0);                // a short run of them
  // Keyboard directions, including the same ones again from the recent list.
  for (auto [x, y] : {std::pair{1.0, 0.0}, {s, -s}, {-s, s}, {0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, -1.0}}) {
    frame(true, 1.0 / 60, x, y);
  }
  // A stick swept round at full and part strength, crossing every sign, the
  // axes and -0; more than the recent list holds, then an early one again.
  for (int i = 0; i <= 40; ++i) {
    const double a = i * 0.17 - 3.2;
    const double k = i % 3 == 0 ? 0.37 : 1;
    frame(true, 1.0 / 60, std::cos(a) * k, std::sin(a) * k);
  }
  frame(true, 1.0 / 60, -0.0, -1);
  frame(true, 1.0 / 60, std::cos(-3.2), std::sin(-3.2));
  // Jittered steps: more distinct values than the recent list holds, the
  // bounds of a step; then old ones again.
  // A stick as the controls move it: pressed, steered inside its rim, dragged
  // past it (the centre pulled along), moved twice before one frame (a
  // centre no single pull gives), at positions that are single-precision
  // values and at ones that are not, in the dead zone, and overruled by keys.
  StickPose pose;
  auto stickFrame = [&](double x, double y, bool keysWin = false) {
    pose.x = x;
    pose.y = y;
    pullStickCentre(pose);
    double mx = 0, my = 0;
    stickMovement(pose, mx, my);
    if (keysWin) mx = 1, my = 0;
    frame(true, 1.0 / 60, mx, my);
    out.back().hasStick = true;
    out.back().stick = pose;
  };
  pose = StickPose{300.25f, 401.5f, 300.25f, 401.5f};
  stickFrame(300.25f, 401.5f);  // the press: the dead zone
  for (int i = 1; i <= 30; ++i) stickFrame(static_cast<float>(300.25 + 40 * std::cos(i * 0.3)), 401.5f + 0.125f * i);
  for (int i = 1; i <= 30; ++i) stickFrame(static_cast<float>(300.25 + 7.3 * i), static_cast<float>(401.5 - 2.9 * i));
  pose.x = 900;
  pullStickCentre(pose);
  stickFrame(950.5, 100.5);
  for (int i = 1; i <= 10; ++i) stickFrame(950.5 + i / 3.0, 100.5 - i / 7.0);
  stickFrame(940, 90, true);
  pose = StickPose{12.5, 700.75, 12.5, 700.75};  // pressed again elsewhere
  stickFrame(40.5f, 690.25f);
  for (int i = 0; i < 20; ++i) frame(true, (16.6 + i * 0.013) / 1000, 0.25, 0.5);
  for (double dt : {1.0 / 30, 0.001, 16.6 / 1000, 16.613 / 1000}) frame(true, dt, 0.25, 0.5);
  for (int i = 0; i < 70; ++i) frame(true, 16.613 / 1000, 0.25, 0.5);  // identical frames
  event(ReplayEvent{ReplayEventKind::Pause});
  for (int i = 0; i < 200; ++i) frame(false, 0, 0, 0, 1000, 650.5, 2);  // paused, after a resize
  event(ReplayEvent{ReplayEventKind::Resume});
  event(ReplayEvent{ReplayEventKind::Choose, 2});
  event(ReplayEvent{ReplayEventKind::Choose, 0});
  frame(true, 16.613 / 1000, 0.25, 0.5, 1000, 650.5, 2);
  event(ReplayEvent{ReplayEventKind::Quit});
  frame(true, 16.613 / 1000, 0.25, 0.5, 1000, 650.5, 2);
  event(ReplayEvent{ReplayEventKind::Settings, 0, true, false});  // after the last frame
  return out;
}

TEST(ReplayFormat, EveryFrameAndEventReadsBackBitForBit) {
  const std::vector<Entry> entries = everyKindOfEntry();
  Settings settings;
  RunConfig cfg;
  cfg.seed = 99;
  cfg.hero = &heroById("orin");
  cfg.forge = {1, 2, 3, 4, 5, 0, 1};
  cfg.settings = &settings;
  ReplayRecorder recorder;
  recorder.begin(cfg, "");
  std::uint64_t frames = 0;
  for (const Entry& e : entries) {
    if (e.isFrame) {
      recorder.frame(e.frame, e.hasStick ? &e.stick : nullptr);
      ++frames;
    } else {
      recorder.event(e.event);
    }
  }
  const auto bytes = recorder.finish(0x0123456789abcdefull);

  Replay replay;
  std::string error;
  ASSERT_TRUE(decodeReplay(bytes, replay, error)) << error;
  EXPECT_EQ(replay.start.hero, "orin");
  EXPECT_EQ(replay.start.seed, 99u);
  EXPECT_EQ(replay.start.forge, cfg.forge);
  EXPECT_EQ(replay.frameCount, frames);
  EXPECT_EQ(replay.digest, 0x0123456789abcdefull);

  ReplayStreamReader reader(std::span<const std::uint8_t>(replay.bytes).subspan(replay.streamOffset, replay.streamBytes));
  using Kind = ReplayStreamReader::Item::Kind;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const Entry& want = entries[i];
    const ReplayStreamReader::Item got = reader.next();
    ASSERT_EQ(got.kind, want.isFrame ? Kind::Frame : Kind::Event) << (got.error ? got.error : "");
    if (!want.isFrame) {
      EXPECT_EQ(got.event.kind, want.event.kind);
      if (want.event.kind == ReplayEventKind::Choose) {
        EXPECT_EQ(got.event.index, want.event.index);
      }
      if (want.event.kind == ReplayEventKind::Settings) {
        EXPECT_EQ(got.event.shake, want.event.shake);
        EXPECT_EQ(got.event.numbers, want.event.numbers);
      }
      continue;
    }
    const ReplayFrame& w = want.frame;
    const ReplayFrame& g = got.frame;
    EXPECT_EQ(g.stepped, w.stepped);
    // A frame that does not step uses neither dt nor the movement.
    if (w.stepped) {
      EXPECT_TRUE(sameBits(g.dt, w.dt) && sameBits(g.mx, w.mx) && sameBits(g.my, w.my))
          << g.dt << " " << g.mx << " " << g.my << " for " << w.dt << " " << w.mx << " " << w.my;
    }
    EXPECT_TRUE(sameBits(g.screenW, w.screenW) && sameBits(g.screenH, w.screenH) && sameBits(g.zoom, w.zoom));
  }
  EXPECT_EQ(reader.next().kind, Kind::End);
}

TEST(ReplayFormat, APlayedReplayReachesTheRecordedRunAndReportsItsEvents) {
  for (const char* day : {"", "2026-03-14"}) {
    SCOPED_TRACE(day);
    const RecordedRun recorded = recordHeadlessRun(40, 7, day);
    ASSERT_GT(recorded.levelUps, 1);
    Replay replay;
    std::string error;
    ASSERT_TRUE(decodeReplay(recorded.bytes, replay, error)) << error;
    EXPECT_EQ(replay.start.daily, *day != 0);

    RecordingEvents events;
    ReplayPlayer player(replay, events);
    player.playToEnd();
    EXPECT_TRUE(player.done());
    EXPECT_EQ(player.framesPlayed(), replay.frameCount);
    EXPECT_EQ(digest(player.run()), recorded.digest);
    EXPECT_EQ(replay.digest, recorded.digest);
    EXPECT_EQ(player.run().kills, recorded.kills);
    EXPECT_EQ(player.run().level, recorded.level);
    EXPECT_EQ(static_cast<int>(events.offers.size()), recorded.levelUps);
    EXPECT_EQ(events.log.back(), "end:0");
    EXPECT_EQ(player.fault(), nullptr) << player.fault();
    // The view after the resize: the window's, or a daily run's daily view.
    EXPECT_EQ(player.lastFrame().screenW, *day != 0 ? dailyView(900.5, 720).w : 900.5);
  }
}

// Little-endian field positions in a replay recorded with the default hero
// ("kael") and no daily key.
constexpr std::size_t VERSION_AT = 4, HEADER_LENGTH_AT = 6, HERO_AT = 9, FLAGS_AT = 17, KEY_LENGTH_AT = 18,
                      FORGE_AT = 20, STREAM_LENGTH_AT = 76, STREAM_AT = 80;

void putLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ReplayFormat, RefusesWhatTheRecorderDoesNotWrite) {
  const std::vector<std::uint8_t> good = recordHeadlessRun(5).bytes;
  ASSERT_EQ(std::string(good.begin() + HERO_AT, good.begin() + HERO_AT + 4), "kael");
  ASSERT_EQ(good[KEY_LENGTH_AT], 0);
  const std::size_t trailer = good.size() - 16;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, "not a replay"},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a replay"},
      {"other version", [](auto& b) { putLe(b, VERSION_AT, 3, 2); }, "replay format version 3 (this program reads versions 1 to 2)"},
      {"header past the end", [](auto& b) { putLe(b, HEADER_LENGTH_AT, 0xffff, 2); }, "header's length runs past"},
      {"header shorter than its fields", [](auto& b) { putLe(b, HEADER_LENGTH_AT, 20, 2); }, "shorter than its fields"},
      {"header longer than its fields", [](auto& b) { putLe(b, HEADER_LENGTH_AT, 69, 2); }, "does not match its fields"},
      {"unknown hero", [](auto& b) { b[HERO_AT] = 'z'; }, "no known hero"},
      {"unknown flag", [](auto& b) { b[FLAGS_AT] |= 0x80; }, "unknown flags"},
      {"daily without its key", [](auto& b) { b[FLAGS_AT] |= 1; }, "daily key does not match"},
      // An absurd experience growth would keep one step levelling up for ever.
      {"growth beyond its top", [](auto& b) { putLe(b, FORGE_AT + 8 * 5, std::bit_cast<std::uint64_t>(1e300), 8); },
       "Forge level is out of range"},
      {"a level below 0", [](auto& b) { putLe(b, FORGE_AT, std::bit_cast<std::uint64_t>(-1.0), 8); },
       "Forge level is out of range"},
      {"stream past the end", [](auto& b) { putLe(b, STREAM_LENGTH_AT, 0xfffffff0u, 4); }, "runs past the end"},
      {"stream cut short", [](auto& b) { b.erase(b.end() - 17); putLe(b, STREAM_LENGTH_AT, b.size() - STREAM_AT - 16, 4); },
       "ends in the middle"},
      {"more frames claimed", [&](auto& b) { putLe(b, trailer, good.size(), 8); }, "fewer frames than the trailer"},
      {"fewer frames claimed", [&](auto& b) { putLe(b, trailer, 3, 8); }, "more frames than the trailer"},
      {"absurd frame count", [&](auto& b) { putLe(b, trailer, ~0ull, 8); }, "more frames than any replay"},
      {"a byte after the end", [](auto& b) { b.push_back(0); }, "1 bytes after its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bad = good;
    c.spoil(bad);
    Replay replay;
    replay.frameCount = 12345;
    std::string error;
    EXPECT_FALSE(decodeReplay(bad, replay, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(replay.frameCount, 12345u) << "a refused replay changes nothing";
  }

  // Every cut of the file, and random bytes behind a good start.
  for (std::size_t n = 0; n < good.size(); ++n) {
    Replay replay;
    std::string error;
    EXPECT_FALSE(decodeReplay(std::span(good).first(n), replay, error)) << "cut at " << n;
    EXPECT_FALSE(error.empty());
  }
  std::uint32_t noise = 1;
  for (int i = 0; i < 300; ++i) {
    std::vector<std::uint8_t> junk(good.begin(), good.begin() + (i % 2 == 0 ? 6 : STREAM_AT));
    for (int k = 0; k < 200; ++k) {
      noise = noise * 1664525u + 1013904223u;
      junk.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
    Replay replay;
    std::string error;
    EXPECT_FALSE(decodeReplay(junk, replay, error)) << "garbage " << i;
  }
}

TEST(ReplayFormat, TheFingerprintFoldsTheDigestIntoTwoGroups) {
  EXPECT_EQ(runFingerprint(0x0123456789abcdefull), "8888-8888");
  EXPECT_EQ(runFingerprint(0xffff0000ffff0000ull), "0000-0000");
  EXPECT_EQ(runFingerprint(0x00000000a1b2c3d4ull), "A1B2-C3D4");
}

}  // namespace
}  // namespace orvalith::testing
