// Where bringing back a kept unfinished run spends its time, part by part,
// in the order the app controller does the work (app/app_resume.cpp).
//
//   build/tools/bench/orvalith-bench-resume-parts FILE...
//   node build-web/tools/bench/orvalith-bench-resume-parts.cjs FILE...
//   build/tools/bench/orvalith-bench-resume-parts --write-snapshot FILE OUT
//
// The last form only writes the snapshot the game would keep beside FILE
// (the run at the recording's end) to OUT, for the browser benchmark's
// stored item.
//
// Each FILE is a replay kept unfinished (orvalith-sim --record FILE
// --unfinished; tools/bench/resume_bench.mjs makes them). The WebAssembly
// build is compiled as the page's own code is (the simulation and the
// replay for speed, the rest for size, the page's allocator), so under node
// it shows the page's proportions without the page around it.
//
// The replay is first played once, to take the run's snapshot at its end
// as the game keeps it beside the recording. Then:
//  - the restore from the snapshot, the first time and the least of three:
//    reading the stored item (JSON and base64), checking the replay whole
//    (decodeReplay), reading the snapshot into a new run, copying the
//    recording into a recorder, the digest, and the run kept back (the
//    recording so far and a new snapshot as a new item); and its parts: the
//    snapshot read alone and written alone, and its size;
//  - the rebuild from the recording, which the game falls back to: the
//    same, but playing every recorded frame onto a new run (reading the
//    frame stream, Run::update, advanceView) while echoing each frame and
//    event to a recorder, in place of reading the snapshot; and its parts,
//    the least of three runs each:
//  - the item: loadUnfinishedRun from a storage holding the item as
//    storeUnfinishedRun writes it;
//  - decodeReplay;
//  - the frame stream read alone, as the player reads it;
//  - playing without the echo (reading, steps and views); the steps are this
//    less the reading and the views;
//  - advanceView alone, as many times as there are frames, on a run of its
//    own (its cost does not depend on the run's state);
//  - the echo: the frames and events read and handed to a recorder, less
//    the reading alone;
//  - the digest;
//  - the item written back (the recorder's snapshot, the run's snapshot,
//    base64, JSON), to a storage in memory: the browser's own writing is not
//    in it.
// Then the steps by minute of game time: the horde grows, and so does the
// cost of a minute.
//
// Times are CPU time: of the thread natively, of the node process in
// WebAssembly, which has no clock of its own thread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/test/memory_storage.h"
#include "progress/unfinished_run.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/replay_stream.h"
#include "sim/digest.h"
#include "sim/run.h"
#include "sim/run_snapshot.h"
#include "sim/view.h"

namespace {

using namespace orvalith;

constexpr int REPEATS = 3;

#ifdef __EMSCRIPTEN__
// Node's CPU time of the whole process: WebAssembly has no clock of its own
// thread. After the first restore the engine's background compilation is
// done, so it is nearly all this thread's.
constexpr const char* CLOCK_NAME = "CPU time of the node process";
EM_JS(double, orvbench_cpu_seconds, (), {
  const used = process.cpuUsage();
  return (used.user + used.system) / 1e6;
});
double seconds() { return orvbench_cpu_seconds(); }
#else
constexpr const char* CLOCK_NAME = "CPU time of the thread";
double seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
#endif

// What the timed calls compute goes here, so that none is left out as unused.
volatile std::uint64_t sink = 0;

// Milliseconds of the least of REPEATS calls of fn.
template <class Fn>
double leastMs(Fn&& fn) {
  double best = 1e300;
  for (int i = 0; i < REPEATS; ++i) {
    const double start = seconds();
    fn();
    best = std::min(best, seconds() - start);
  }
  return best * 1e3;
}

// The kept item in a storage, as the game stores it.
testing::MemoryStorage storageWith(const std::vector<std::uint8_t>& bytes, const Replay& replay,
                                   const std::vector<std::uint8_t>& snapshot) {
  testing::MemoryStorage storage;
  UnfinishedRun kept;
  kept.owner = "bench";
  kept.hero = replay.start.hero;
  kept.replay = bytes;
  kept.snapshot = snapshot;
  storeUnfinishedRun(storage, kept);
  return storage;
}

// The run kept back, as the app controller does once it is rebuilt: the
// recording so far (a copy), base64 and JSON, written to storage.
bool keep(Storage& storage, ReplayRecorder& recorder, const Run& run) {
  UnfinishedRun kept;
  kept.owner = "bench";
  kept.hero = run.cfg.hero->id;
  kept.t = run.t;
  kept.level = run.level;
  kept.kills = run.kills;
  const std::span<const std::uint8_t> bytes = recorder.snapshot(digest(run));
  kept.replay.assign(bytes.begin(), bytes.end());
  kept.snapshot = writeRunSnapshot(run);
  return storeUnfinishedRun(storage, kept);
}

// Every item of the frame stream, as the player reads it; with a recorder,
// each handed on as the player's echo does. Returns the frames read.
std::uint64_t readStream(const Replay& replay, ReplayRecorder* echo) {
  const std::span<const std::uint8_t> stream =
      std::span<const std::uint8_t>(replay.bytes).subspan(replay.streamOffset, replay.streamBytes);
  ReplayStreamReader reader(stream);
  using Kind = ReplayStreamReader::Item::Kind;
  std::uint64_t frames = 0;
  for (ReplayStreamReader::Item item = reader.next();; item = reader.next()) {
    if (item.kind == Kind::Frame) {
      ++frames;
      if (echo) echo->frame(item.frame);
    } else if (item.kind == Kind::Event) {
      if (echo) echo->event(item.event);
    } else {
      return frames;
    }
  }
}

// The restore's work, as app/app_resume.cpp does it: the kept run read into
// a run of its own from its snapshot with its recording copied
// (fromSnapshot), or rebuilt by playing the recording and recorded again;
// then kept back. Returns whether it reached the digest.
bool restore(Storage& storage, bool fromSnapshot) {
  const std::optional<UnfinishedRun> kept = loadUnfinishedRun(storage);
  Replay replay;
  std::string error;
  if (!kept || !decodeReplay(kept->replay, replay, error)) return false;
  Settings settings;
  settings.shake = replay.start.shake;
  settings.numbers = replay.start.numbers;
  const RunConfig cfg = runConfigOf(replay.start, settings);
  auto run = std::make_unique<Run>(cfg, ignoredEvents(), silentSound());
  ReplayRecorder recorder;
  recorder.begin(cfg, replay.start.dailyKey);
  if (fromSnapshot) {
    if (!readRunSnapshot(kept->snapshot, *run, error)) return false;
    readStream(replay, &recorder);
  } else {
    ReplayPlayer player(replay, *run, settings);
    player.echoTo(recorder);
    player.playToEnd();
  }
  return digest(*run) == replay.digest && keep(storage, recorder, *run);
}

// Plays the replay to its end without echo; fills perMinute with the
// milliseconds each whole minute of game time took (the last, partial one
// included).
void playByMinute(ReplayPlayer& player, std::vector<double>& perMinute) {
  perMinute.clear();
  double since = seconds();
  int minute = 0;
  while (!player.done()) {
    player.playFrame();
    const int now = static_cast<int>(player.run().t / 60);
    if (now != minute) {
      const double t = seconds();
      perMinute.push_back((t - since) * 1e3);
      since = t;
      minute = now;
    }
  }
  perMinute.push_back((seconds() - since) * 1e3);
}

bool report(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) {
    std::printf("%s: %s\n", path, error.c_str());
    return false;
  }
  ReplayPlayer ended(replay);
  ended.playToEnd();
  const std::vector<std::uint8_t> snapshot = writeRunSnapshot(ended.run());
  testing::MemoryStorage storage = storageWith(bytes, replay, snapshot);

  const double snapshotColdStart = seconds();
  const bool snapshotReached = restore(storage, true);
  const double snapshotColdMs = (seconds() - snapshotColdStart) * 1e3;
  const double snapshotWarmMs = leastMs([&] { sink = sink + (restore(storage, true) ? 1 : 0); });
  const double writeSnapshotMs = leastMs([&] { sink = sink + writeRunSnapshot(ended.run()).size(); });
  const double readSnapshotMs = leastMs([&] {
    Settings own = settingsOf(replay.start);
    Run into(runConfigOf(replay.start, own), ignoredEvents(), silentSound());
    std::string e;
    sink = sink + (readRunSnapshot(snapshot, into, e) ? 1 : 0);
  });

  const double coldStart = seconds();
  const bool reached = restore(storage, false);
  const double coldMs = (seconds() - coldStart) * 1e3;

  double gameSeconds = 0;
  const double itemMs = leastMs([&] { sink = sink + loadUnfinishedRun(storage)->replay.size(); });
  const double decodeMs = leastMs([&] {
    Replay again;
    std::string e;
    sink = sink + (decodeReplay(bytes, again, e) ? again.frameCount : 0);
  });
  const double readMs = leastMs([&] { sink = sink + readStream(replay, nullptr); });
  const double playMs = leastMs([&] {
    ReplayPlayer player(replay);
    player.playToEnd();
    gameSeconds = player.run().t;
  });
  Settings settings;
  Run scratch(runConfigOf(replay.start, settings), ignoredEvents(), silentSound());
  const double viewMs = leastMs([&] {
    for (std::uint64_t i = 0; i < replay.frameCount; ++i) advanceView(scratch, 1280, 800, 1);
    sink = sink + static_cast<std::uint64_t>(scratch.viewR);
  });
  ReplayRecorder recorder;
  const double readEchoMs = leastMs([&] {
    recorder.begin(runConfigOf(replay.start, settings), replay.start.dailyKey);
    sink = sink + readStream(replay, &recorder);
  });
  const double warmMs = leastMs([&] { sink = sink + (restore(storage, false) ? 1 : 0); });
  ReplayPlayer played(replay);
  std::vector<double> perMinute;
  playByMinute(played, perMinute);
  const double digestMs = leastMs([&] { sink = sink + digest(played.run()); });
  testing::MemoryStorage scratchStorage;
  const double keepMs = leastMs([&] { sink = sink + (keep(scratchStorage, recorder, played.run()) ? 1 : 0); });

  const double frames = static_cast<double>(replay.frameCount);
  std::printf("\n%s: %.1f s of play, %llu frames, %zu bytes; %s\n", path, gameSeconds,
              static_cast<unsigned long long>(replay.frameCount), bytes.size(),
              reached ? "the digest is reached" : "THE DIGEST IS NOT REACHED");
  std::printf("  from the snapshot (%zu bytes): %s\n", snapshot.size(),
              snapshotReached ? "the digest is reached" : "THE DIGEST IS NOT REACHED");
  std::printf("    the whole restore, first time        %8.1f ms\n", snapshotColdMs);
  std::printf("    the whole restore, least of %d        %8.1f ms\n", REPEATS, snapshotWarmMs);
  std::printf("    the snapshot read                    %8.2f ms\n", readSnapshotMs);
  std::printf("    the snapshot written                 %8.2f ms\n", writeSnapshotMs);
  std::printf("  rebuilt from the recording (the fallback):\n");
  std::printf("  the whole restore, first time          %8.1f ms\n", coldMs);
  std::printf("  the whole restore, least of %d          %8.1f ms\n", REPEATS, warmMs);
  std::printf("  its parts (least of %d each):\n", REPEATS);
  std::printf("    the item: JSON and base64            %8.1f ms\n", itemMs);
  std::printf("    decodeReplay                         %8.1f ms\n", decodeMs);
  std::printf("    the frame stream read as played      %8.1f ms\n", readMs);
  std::printf("    the steps (Run::update)              %8.1f ms   %.2f us a frame\n", playMs - readMs - viewMs,
              (playMs - readMs - viewMs) * 1e3 / frames);
  std::printf("    advanceView                          %8.1f ms   %.3f us a frame\n", viewMs, viewMs * 1e3 / frames);
  std::printf("    the echo to the recorder             %8.1f ms   %.3f us a frame\n", readEchoMs - readMs,
              (readEchoMs - readMs) * 1e3 / frames);
  std::printf("    the digest                           %8.3f ms\n", digestMs);
  std::printf("    the item written back: base64, JSON  %8.1f ms\n", keepMs);
  std::printf("  the steps by minute of game time, ms:");
  for (const double ms : perMinute) std::printf(" %.0f", ms);
  std::printf("\n");
  return reached && snapshotReached;
}

}  // namespace

// The run's snapshot at the end of the recording in path, written to out.
bool writeSnapshotOf(const char* path, const char* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return false;
  }
  ReplayPlayer player(replay);
  player.playToEnd();
  const std::vector<std::uint8_t> snapshot = writeRunSnapshot(player.run());
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(snapshot.data()), static_cast<std::streamsize>(snapshot.size()));
  return static_cast<bool>(file);
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-snapshot") return writeSnapshotOf(argv[2], argv[3]) ? 0 : 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvalith-bench-resume-parts FILE...  (replays kept unfinished)\n");
    return 2;
  }
  std::printf("Restoring a kept run, by part (%s)\n", CLOCK_NAME);
  bool all = true;
  for (int i = 1; i < argc; ++i) all = report(argv[i]) && all;
  return all ? 0 : 1;
}
