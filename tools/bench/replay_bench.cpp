// What replays cost: the bytes of ten minutes of play, what recording costs a
// frame, how long the simulator takes to verify a ten-minute run, and the
// most work any file the verifier accepts can cost.
//
//   build/tools/bench/orvalith-bench-replay
//
// Sizes come from synthetic input of ten minutes, frame by frame as the page
// produces it:
//  - time stamps of a 60 Hz or 144 Hz display: the refresh period plus a few
//    microseconds of jitter, coarsened the way browsers coarsen them (100 us
//    in Chrome's pages, 1 ms in Firefox and WebKit, 5 us where the page is
//    cross-origin isolated), then dt = min(1/30 s, difference) as the frame
//    loop computes it;
//  - keyboard: the eight directions and standing still, a change every 0.3 to
//    2 s;
//  - stick: a pointer held 90% of the time (lifted for 2 s every 20 s) and
//    moved at every frame, as browsers deliver pointer moves once per frame;
//    positions are single-precision CSS pixels from sub-pixel device pixels
//    of a 2.625x phone screen, the stick's own arithmetic (sim/stick.h) gives
//    the movement. The thumb turns and changes pace smoothly, and the screen
//    adds up to 0.05 px of noise to every position. Two ways of steering:
//    "dragged", the thumb wandering across the screen with the centre pulled
//    along behind it, and "inside", the thumb circling within the stick's rim
//    at a varying distance;
//  - both: a level-up every 15 s answered after 1.5 s of dialog, a pause of
//    5 s every 3 minutes.
// The verification figure records a real run of ten minutes as
// orvalith-sim --record does (the kite bot's movement with 60 Hz frame
// steps), then times decoding it and playing it with the replay player, as
// orvalith-sim --replay does.
//
// The worst case: an accepted replay holds at most an hour of game time in
// steps of at least 1 ms (3,600,000 steps) and 2^24 frames in all
// (replay/replay_format.h). Its cost is bounded by
//  - every step at the heaviest moment of a run (tools/bench/heavy_state.h:
//    the director's full horde, both bosses, effects at their caps), played
//    as the verifier plays a frame (the step, then the view), at 1 ms and at
//    1/60 s, whichever costs more;
//  - every other frame as a paused one (measured: a file of 2^24 paused
//    frames with the screen shaking, decoded and played);
//  - decoding the file twice (once to check it, once as it plays), measured
//    on a dense stream (a new step and a new movement in every frame) per
//    byte, for the largest file the simulator reads (64 MiB) and a 1 MiB one.
// It ends with the time to refuse the forged files of the fuzzer's seeds.
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "sim/digest.h"
#include "sim/frame_step.h"
#include "sim/run.h"
#include "sim/stick.h"
#include "sim/view.h"
#include "tools/bench/heavy_state.h"
#include "tools/sim_cli/session.h"

namespace {

using namespace orvalith;

// CPU time of this thread, in seconds: unlike the wall clock it does not run
// on while the thread waits for a core on a shared machine.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr double MINUTES = 10;

// A small deterministic source for the synthetic input.
struct Noise {
  std::uint64_t s = 0x9e3779b97f4a7c15ull;
  double next() {  // 0 .. 1
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

enum class Input { Keyboard, StickDragged, StickInside };

struct Synthetic {
  std::vector<ReplayFrame> frames;
  std::vector<StickPose> sticks;  // per frame; x is NaN while no stick is held
  std::vector<std::size_t> eventBefore;  // frame indices that a Choose or Pause/Resume precedes
};

// A CSS-pixel coordinate as the browser reports it: device pixels with a
// sub-pixel fraction, divided by the screen's ratio, in single precision.
double pointerCoord(double css) {
  constexpr double RATIO = 2.625;
  const double device = std::round(css * RATIO * 256) / 256;
  return static_cast<double>(static_cast<float>(device / RATIO));
}

Synthetic synthesize(double hz, double resolutionUs, Input input) {
  Synthetic out;
  Noise noise;
  const double periodUs = 1e6 / hz;
  const double s = std::sqrt(0.5);
  const double dirs[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {s, s}, {s, -s}, {-s, s}, {-s, -s}};
  int dir = 1;
  double nextKeyChange = 0.5;
  StickPose stick;
  bool held = false;
  double fingerX = 200, fingerY = 500, heading = 0, turn = 0, speed = 120, circle = 0;
  double lastMs = 0;
  bool first = true;
  double paused = 0;  // seconds of dialog left
  double nextLevelUp = 15, nextPause = 180;
  const std::size_t frames = static_cast<std::size_t>(MINUTES * 60 * hz);
  out.frames.reserve(frames);
  out.sticks.reserve(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / hz;
    const double stampUs = 5e6 + static_cast<double>(i) * periodUs + (noise.next() - 0.5) * 8;
    const double nowMs = std::floor(stampUs / resolutionUs) * resolutionUs / 1000;
    const double dt = first ? 1.0 / hz : std::min(1.0 / 30, (nowMs - lastMs) / 1000);
    lastMs = nowMs;
    first = false;

    if (t >= nextLevelUp) {
      paused = 1.5;
      nextLevelUp += 15;
      out.eventBefore.push_back(i);
    }
    if (t >= nextPause) {
      paused = 5;
      nextPause += 180;
      out.eventBefore.push_back(i);
    }
    ReplayFrame f{paused <= 0, dt, 0, 0, 390, 844, 1.7};
    if (paused > 0) paused -= 1 / hz;

    if (input == Input::Keyboard) {
      if (t >= nextKeyChange) {
        dir = static_cast<int>(noise.next() * 9);
        nextKeyChange = t + 0.3 + 1.7 * noise.next();
      }
      f.mx = dirs[dir][0];
      f.my = dirs[dir][1];
    } else {
      const bool down = std::fmod(t, 20) < 18;
      if (down && !held) {
        const double x = pointerCoord(fingerX), y = pointerCoord(fingerY);
        stick = StickPose{x, y, x, y};
      }
      held = down;
      if (down) {
        // A thumb turns and changes pace smoothly (rates that wander back to
        // their means), and the screen adds up to 0.05 px of noise.
        turn += ((noise.next() - 0.5) * 16 - turn) / hz;                   // rad/s
        speed += ((noise.next() - 0.5) * 800 - (speed - 120) * 2) / hz;  // CSS px/s
        speed = std::clamp(speed, 20.0, 240.0);
        heading += turn / hz;
        const double jx = (noise.next() - 0.5) * 0.1, jy = (noise.next() - 0.5) * 0.1;
        if (input == Input::StickDragged) {
          fingerX = std::clamp(fingerX + std::cos(heading) * speed / hz, 20.0, 370.0);
          fingerY = std::clamp(fingerY + std::sin(heading) * speed / hz, 20.0, 820.0);
          stick.x = pointerCoord(fingerX + jx);
          stick.y = pointerCoord(fingerY + jy);
        } else {
          circle += speed / hz / 40;
          const double reach = 30 + 25 * std::sin(t * 0.7);
          stick.x = pointerCoord(stick.ox + reach * std::cos(circle) + jx);
          stick.y = pointerCoord(stick.oy + reach * std::sin(circle) + jy);
        }
        pullStickCentre(stick);
        stickMovement(stick, f.mx, f.my);
      }
    }
    out.frames.push_back(f);
    out.sticks.push_back(held ? stick : StickPose{0, 0, std::nan(""), 0});
  }
  return out;
}

RunConfig benchConfig(const Settings& settings) {
  RunConfig cfg;
  cfg.seed = 4242;
  cfg.settings = &settings;
  return cfg;
}

// Encodes the synthetic frames; returns the bytes and the recorder's time per
// frame in nanoseconds.
std::size_t encode(const Synthetic& in, double& nsPerFrame) {
  Settings settings;
  ReplayRecorder recorder;
  recorder.begin(benchConfig(settings), "");
  std::size_t nextEvent = 0;
  bool pausedByUs = false;
  const double start = threadSeconds();
  for (std::size_t i = 0; i < in.frames.size(); ++i) {
    if (nextEvent < in.eventBefore.size() && in.eventBefore[nextEvent] == i) {
      ++nextEvent;
      recorder.event(ReplayEvent{pausedByUs ? ReplayEventKind::Resume : ReplayEventKind::Choose, 1});
      pausedByUs = !pausedByUs;
    }
    const StickPose& stick = in.sticks[i];
    recorder.frame(in.frames[i], std::isnan(stick.x) ? nullptr : &stick);
  }
  nsPerFrame = (threadSeconds() - start) * 1e9 / static_cast<double>(in.frames.size());
  return recorder.finish(0).size();
}

// A recorded ten-minute run of the kite bot, as orvalith-sim --record makes
// it (it may end earlier if the hero falls); returns the file.
std::vector<std::uint8_t> recordKiteRun() {
  simcli::SimOptions options;
  options.seed = 4242;
  options.hero = "brann";
  options.forge = {5, 5, 5, 5, 5, 5, 1};
  options.bot = "kite";
  options.maxSeconds = MINUTES * 60;
  ReplayRecorder recorder;
  std::ostringstream summary;
  const auto bytes = simcli::playToStream(options, summary, &recorder);
  return {bytes.begin(), bytes.end()};
}

using Bytes = std::vector<std::uint8_t>;

// count copies of one frame.
struct Stretch {
  ReplayFrame frame;
  std::uint64_t count = 1;
};

// A replay as anyone may write one: the recorder stores whatever it is given.
Bytes forged(const std::vector<Stretch>& stretches, const ForgeLevels& forge = {}) {
  Settings settings;
  RunConfig cfg = benchConfig(settings);
  cfg.forge = forge;
  ReplayRecorder recorder;
  recorder.begin(cfg, "");
  for (const Stretch& s : stretches) {
    for (std::uint64_t i = 0; i < s.count; ++i) recorder.frame(s.frame);
  }
  const auto bytes = recorder.finish(0);
  return {bytes.begin(), bytes.end()};
}

constexpr double VIEW_W = 1280, VIEW_H = 800, ZOOM = 1.7;

// Mean CPU microseconds of one frame at the heaviest moment, as the verifier
// plays it: the step by dt, then the view.
double heaviestFrameUs(double dt) {
  constexpr int FRAMES = 1500;
  bench::HeavyState state{bench::HeavyScene{}};
  state.warmUp();
  double spent = 0;
  for (int i = 0; i < FRAMES; ++i) {
    state.topUp();
    double mx = 0, my = 0;
    state.input(mx, my);
    Run& run = state.run();
    const double start = threadSeconds();
    run.update(dt, mx, my);
    advanceView(run, VIEW_W, VIEW_H, ZOOM);
    spent += threadSeconds() - start;
  }
  return spent / FRAMES * 1e6;
}

// CPU nanoseconds per frame to decode and play a file of as many paused
// frames as a replay may hold, the screen shaking (two draws from fx each).
double pausedFrameNs() {
  const Bytes file = forged({{ReplayFrame{false, 0, 0, 0, VIEW_W, VIEW_H, ZOOM}, REPLAY_MAX_FRAMES}});
  const double start = threadSeconds();
  Replay replay;
  std::string error;
  if (!decodeReplay(file, replay, error)) std::printf("the paused frames do not decode: %s\n", error.c_str());
  ReplayPlayer player(replay);
  player.run().shake = 10;
  player.playToEnd();
  return (threadSeconds() - start) * 1e9 / static_cast<double>(REPLAY_MAX_FRAMES);
}

// CPU nanoseconds per byte to decode a dense stream: a million frames, each
// with a step and a movement never seen before.
double denseDecodeNsPerByte(std::size_t& bytes) {
  Settings settings;
  ReplayRecorder recorder;
  recorder.begin(benchConfig(settings), "");
  for (int i = 0; i < 1000000; ++i) {
    const double a = i * 0.001;
    recorder.frame(ReplayFrame{true, MIN_FRAME_STEP + (i % 30000) * 1e-9, 0.37 * std::cos(a), 0.37 * std::sin(a),
                               VIEW_W, VIEW_H, ZOOM});
  }
  const auto file = recorder.finish(0);
  bytes = file.size();
  const double start = threadSeconds();
  Replay replay;
  std::string error;
  if (!decodeReplay(file, replay, error)) std::printf("the dense stream does not decode: %s\n", error.c_str());
  return (threadSeconds() - start) * 1e9 / static_cast<double>(file.size());
}

// CPU microseconds decodeReplay takes to refuse a file.
double refusalUs(const Bytes& file, std::string& error) {
  const double start = threadSeconds();
  Replay replay;
  if (decodeReplay(file, replay, error)) error = "ACCEPTED";
  return (threadSeconds() - start) * 1e6;
}

void worstCase() {
  const double maxSteps = REPLAY_MAX_GAME_SECONDS / MIN_FRAME_STEP;
  const double maxFrames = static_cast<double>(REPLAY_MAX_FRAMES);
  std::printf("\nThe verifier's worst case per file (at most %.0f s of game time in steps of at least %.0f ms, "
              "%.0f frames), CPU time:\n",
              REPLAY_MAX_GAME_SECONDS, MIN_FRAME_STEP * 1e3, maxFrames);
  const double us1ms = heaviestFrameUs(MIN_FRAME_STEP);
  const double us60 = heaviestFrameUs(1.0 / 60);
  const double stepUs = std::max(us1ms, us60);
  std::printf("  a frame at the heaviest moment: %.1f us stepped by 1 ms, %.1f us by 1/60 s\n", us1ms, us60);
  std::printf("    x %.0f steps                                   %8.1f s\n", maxSteps, maxSteps * stepUs * 1e-6);
  const double pausedNs = pausedFrameNs();
  std::printf("  a paused frame (decoded and played, shaking): %.1f ns\n", pausedNs);
  std::printf("    x %.0f further frames                          %8.1f s\n", maxFrames - maxSteps,
              (maxFrames - maxSteps) * pausedNs * 1e-9);
  std::size_t denseBytes = 0;
  const double nsPerByte = denseDecodeNsPerByte(denseBytes);
  constexpr double LARGEST = 64.0 * 1024 * 1024, BOARD = 1024.0 * 1024;
  std::printf("  decoding a dense stream: %.2f ns per byte (%zu bytes), twice per file\n", nsPerByte, denseBytes);
  std::printf("    x 64 MiB (the simulator's largest file)           %8.1f s   (1 MiB: %.3f s)\n",
              2 * LARGEST * nsPerByte * 1e-9, 2 * BOARD * nsPerByte * 1e-9);
  const double total = maxSteps * stepUs * 1e-6 + (maxFrames - maxSteps) * pausedNs * 1e-9 +
                       2 * LARGEST * nsPerByte * 1e-9;
  std::printf("  worst case per file                                 %8.1f s of one core\n", total);

  std::printf("\nRefusing forged files, CPU time:\n");
  ForgeLevels halfLevel{};
  halfLevel[0] = 2.5;
  std::vector<Stretch> flood;
  for (int i = 0; i < 3600; ++i) flood.push_back({ReplayFrame{true, 1.0 / 60, std::cos(i * 0.02), std::sin(i * 0.02), VIEW_W, VIEW_H, ZOOM}});
  const std::vector<Stretch> subnormals = {{ReplayFrame{true, 5e-324, 1, 0, VIEW_W, VIEW_H, ZOOM}, REPLAY_MAX_FRAMES - 3600}};
  std::vector<Stretch> floodInBounds = flood;
  floodInBounds.insert(floodInBounds.end(), subnormals.begin(), subnormals.end());
  flood.push_back({ReplayFrame{true, 5e-324, 1, 0, VIEW_W, VIEW_H, ZOOM}, std::uint64_t{1} << 25});
  const struct {
    const char* name;
    Bytes file;
  } files[] = {
      {"200,000 steps of -1/30 s", forged({{ReplayFrame{true, -1.0 / 30, 0.6, 0.8, VIEW_W, VIEW_H, ZOOM}, 200000}})},
      {"a minute, then 2^25 steps of 5e-324 s", forged(flood)},
      {"a minute, then 2^24 - 3600 steps of 5e-324 s", forged(floodInBounds)},
      {"power at level 2.5", forged({{ReplayFrame{true, 1.0 / 60, 0, 1, VIEW_W, VIEW_H, ZOOM}, 600}}, halfLevel)},
  };
  for (const auto& f : files) {
    std::string error;
    const double us = refusalUs(f.file, error);
    std::printf("  %-46s %6zu bytes %9.1f us: %s\n", f.name, f.file.size(), us, error.c_str());
  }
}

}  // namespace

int main() {
  std::printf("Replay size for %.0f minutes of play (bytes per minute, whole file)\n", MINUTES);
  std::printf("%-9s %-7s %-11s %12s %12s %14s\n", "input", "display", "stamps", "B/min", "10:00 file", "record ns/frame (CPU)");
  struct Resolution {
    const char* name;
    double us;
  };
  for (Input input : {Input::Keyboard, Input::StickDragged, Input::StickInside}) {
    for (double hz : {60.0, 144.0}) {
      for (Resolution r : {Resolution{"100 us", 100}, Resolution{"1 ms", 1000}, Resolution{"5 us", 5}}) {
        const Synthetic s = synthesize(hz, r.us, input);
        double ns = 0;
        const std::size_t bytes = encode(s, ns);
        const char* name = input == Input::Keyboard       ? "keyboard"
                           : input == Input::StickDragged ? "dragged"
                                                          : "inside";
        std::printf("%-9s %-7s %-11s %12.0f %12zu %14.1f\n", name,
                    hz == 60 ? "60 Hz" : "144 Hz", r.name, static_cast<double>(bytes) / MINUTES, bytes, ns);
      }
    }
  }

  const std::vector<std::uint8_t> file = recordKiteRun();
  const double start = threadSeconds();
  Replay replay;
  std::string error;
  if (!decodeReplay(file, replay, error)) {
    std::printf("the recorded run does not decode: %s\n", error.c_str());
    return 1;
  }
  const double decoded = threadSeconds();
  ReplayPlayer player(replay);
  player.playToEnd();
  const double played = threadSeconds();
  const bool same = digest(player.run()) == replay.digest;
  std::printf("\nVerifying a recorded run of %.1f s (%llu frames, %zu bytes), CPU time: decode %.1f ms, play %.0f ms, %s\n",
              player.run().t, static_cast<unsigned long long>(replay.frameCount), file.size(), (decoded - start) * 1e3,
              (played - decoded) * 1e3, same ? "digest reached" : "DIGEST DIFFERS");
  worstCase();
  return same ? 0 : 1;
}
