// A run's replay: everything that came into the run from outside, in a
// compact versioned binary form, so the run can be played again bit for bit.
//
// A run is decided by its start (seed, hero, Forge levels, daily flag, the
// two settings the run reads) and then, per displayed frame, by whether it was
// stepped and with which dt and movement, by the view size that frame's
// advanceView (sim/view.h) was given, and by the events applied between
// frames (a level-up choice, a pause, a resume, giving up, a settings
// change). A replay holds exactly that, plus the run's digest when its
// rewards were banked, which a player of the replay must reach again.
//
// The file: a header (magic "ORVR", format version, hero id, seed, daily key,
// Forge levels, settings), the frame stream (a bit stream where runs of
// identical frames are collapsed, recent dt values and movements are
// back-referenced and new doubles are stored as XOR with the previous value),
// and a trailer (frame count, digest). ReplayRecorder (replay_recorder.h)
// writes it; decodeReplay checks it whole before anything plays it;
// ReplayPlayer (replay_player.h) plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/content.h"
#include "sim/run.h"
#include "sim/settings.h"

namespace orvalith {

// The four bytes every replay starts with.
inline constexpr std::string_view REPLAY_MAGIC = "ORVR";
// Raised whenever the encoding or what a replay may hold changes. Version 2
// (the one written) holds a daily run with no Forge levels, seen through the
// daily view (sim/daily.h); version 1 held a daily run with the player's
// Forge levels and the window's own view. Both are read and play as what
// they were; the board ranks only the written version. Any other version is
// refused.
inline constexpr std::uint16_t REPLAY_VERSION = 2;
inline constexpr std::uint16_t REPLAY_OLDEST_VERSION = 1;
// Whether a replay of this format version can be read and played.
constexpr bool isReadableReplayVersion(std::uint64_t version) {
  return version >= REPLAY_OLDEST_VERSION && version <= REPLAY_VERSION;
}
// How long a recorded run may be, so that every accepted replay plays in
// bounded time. Every step is one the frame loop makes (sim/frame_step.h:
// 1 ms to 1/30 s), so a replay holds at most
//  - an hour of game time (its steps added up): six times the Warlord's
//    arrival at 10:00, long after any run that is played is won or lost;
//  - 2^24 frames, paused ones included (over 32 hours at 144 frames a
//    second), which bounds the work of the frames that do not step.
inline constexpr double REPLAY_MAX_GAME_SECONDS = 3600;
inline constexpr std::uint64_t REPLAY_MAX_FRAMES = std::uint64_t{1} << 24;
// How long the game goes on showing a run after its end before it banks the
// run's rewards and ends its recording (the app controller waits this long
// after a win or a loss); the frames of that time are part of the replay. A
// replay may hold no more than that after its run's end (ReplayPlayer
// refuses it), allowing REPLAY_END_SLACK_MS for a timer that fires late.
inline constexpr double RUN_WIN_BANK_DELAY_MS = 1200;
inline constexpr double RUN_LOSS_BANK_DELAY_MS = 900;
inline constexpr double REPLAY_END_SLACK_MS = 250;
// How much longer than 1 a movement may be: the rounding that normalising a
// vector (x / length, y / length) leaves, with room to spare.
inline constexpr double REPLAY_MOVE_SLACK = 1e-12;

// How the run was started: what RunConfig needs, and the daily key.
struct ReplayStart {
  std::string hero = "kael";  // a HEROES id
  std::uint32_t seed = 1;
  bool daily = false;
  std::string dailyKey;  // "YYYY-MM-DD" of a daily run; empty otherwise
  ForgeLevels forge{};
  bool shake = true;    // the settings the run reads, as they were at the start
  bool numbers = true;
};

// The start of the run built from this config (dailyKey empty for an
// ordinary run).
ReplayStart replayStartOf(const RunConfig& cfg, std::string_view dailyKey);
// The config that starts the same run; settings (shake and numbers already
// set from start) must outlive the run.
RunConfig runConfigOf(const ReplayStart& start, const Settings& settings);
// The settings a replayed run reads at its start: the recorded shake and
// numbers, the others at their defaults.
Settings settingsOf(const ReplayStart& start);

// What one displayed frame did to the run.
struct ReplayFrame {
  bool stepped = false;  // Run::update was called (the run was not paused)
  double dt = 0;         // its arguments; meaningless when not stepped
  double mx = 0, my = 0;
  // advanceView's arguments: the view in CSS pixels and the zoom.
  double screenW = 0, screenH = 0, zoom = 1;
};

// Something done to the run between two frames, in the order it happened.
enum class ReplayEventKind : std::uint8_t {
  Choose,    // the level-up offer at `index` of the latest list was chosen
  Pause,     // a pause request paused the run
  Resume,    // "Resume" cleared the run's pause
  Quit,      // giving up: Run::finish(false)
  Settings,  // shake and numbers changed to these values
};

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::Pause;
  int index = 0;  // Choose: 0 .. 2
  bool shake = true, numbers = true;  // Settings
};

// A decoded replay that passed every check. It keeps its bytes; the frames
// are decoded again as they are played (ReplayStreamReader), so even a long replay
// costs no more memory than its file.
struct Replay {
  std::uint16_t version = REPLAY_VERSION;  // the format version it was written in
  ReplayStart start;
  std::uint64_t frameCount = 0;
  std::uint64_t digest = 0;  // the run's digest when its rewards were banked
  std::vector<std::uint8_t> bytes;  // the whole file
  std::size_t streamOffset = 0, streamBytes = 0;  // where the frame stream lies in bytes
};

// Checks the whole file: magic, version, every length against what remains,
// the header's values (a known hero, a daily key that matches the seed and
// hero, whole Forge levels in range, none for a daily run of version 2),
// every frame and event (each step one the frame loop makes, each movement
// no longer than 1, each view of a daily run of version 2 a daily view at
// zoom 1), the stream's end and padding, the trailer, the bounds on frames
// and game time, and no bytes after the end. What only the run's state
// tells (a step while paused, frames long after the end) is refused by
// ReplayPlayer as it plays. Returns false
// with one line of text in error (and out unchanged) when anything is wrong;
// never allocates more than the input's size.
bool decodeReplay(std::span<const std::uint8_t> bytes, Replay& out, std::string& error);

// The file around a frame stream, for the recorder: the header, then a
// placeholder for the stream's length that finishReplayFile fills in. out is
// cleared first; returns where the stream starts.
std::size_t beginReplayFile(std::vector<std::uint8_t>& out, const ReplayStart& start);
// Sets the stream's length (everything after streamOffset) and appends the
// trailer.
void finishReplayFile(std::vector<std::uint8_t>& out, std::size_t streamOffset, std::uint64_t frameCount,
                      std::uint64_t digest);

}  // namespace orvalith
