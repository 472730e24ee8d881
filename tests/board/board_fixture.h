// What the board's tests share: a clock moved by hand, the databases every
// store test runs on (SQLite always; PostgreSQL when scripts/with-postgres.sh
// runs the tests and names its server in ORVALITH_TEST_POSTGRES), a fresh
// database of either kind, and genuine replays of a day's daily run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/store/database_url.h"
#include "replay/replay_format.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "sim/digest.h"
#include "sim/view.h"
#include "board/store/migrations.h"
#include "board/store/postgres_connection.h"
#include "sim/utc_clock.h"
#include "tests/replay/replay_fixture.h"

namespace orvalith::board::testing {

class TestClock final : public UtcClock {
 public:
  explicit TestClock(std::int64_t ms) : ms_(ms) {}
  std::int64_t nowMs() const override { return ms_.load(); }
  void set(std::int64_t ms) { ms_.store(ms); }
  void advance(std::int64_t ms) { ms_ += ms; }

 private:
  std::atomic<std::int64_t> ms_;
};

// 2030-01-02T12:00:00Z, and its day.
inline constexpr std::int64_t NOON = 1893585600000;
inline constexpr const char* DAY = "2030-01-02";
inline constexpr const char* YESTERDAY = "2030-01-01";
inline constexpr std::int64_t HOUR_MS = 3600000;

inline const char* postgresServer() { return std::getenv("ORVALITH_TEST_POSTGRES"); }

// The databases to run on, named for the tests' names.
inline std::vector<std::string> databaseKinds() {
  std::vector<std::string> kinds{"SQLite"};
  if (postgresServer()) kinds.emplace_back("PostgreSQL");
  return kinds;
}

// The test's name for the database kind it runs on.
inline std::string kindName(const ::testing::TestParamInfo<std::string>& run) { return run.param; }

// A database of the kind that nothing has used yet, as a --db URL: an SQLite
// file in a new temporary folder, or a new database on the test's
// PostgreSQL server.
inline std::string freshDatabase(const std::string& kind) {
  static std::atomic<int> counter{0};
  const std::string name = "board_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  if (kind == "SQLite") {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orvalith-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return "sqlite:" + (dir / "board.sqlite").string();
  }
  const std::string server = postgresServer();
  PostgresConnection admin(server);
  admin.run("CREATE DATABASE " + name);
  const std::size_t at = server.find("/postgres?");
  return server.substr(0, at) + "/" + name + server.substr(at + 9);
}

// A connection to a fresh database of the kind, migrated.
inline std::unique_ptr<SqlConnection> freshStore(const std::string& kind, std::int64_t nowMs) {
  std::unique_ptr<SqlConnection> db = connect(*parseDatabaseUrl(freshDatabase(kind)));
  migrate(*db, nowMs);
  return db;
}

// A genuine daily run of day, given up after seconds of play; variant makes
// a different run (its frame timing) of the same day.
inline orvalith::testing::RecordedRun dailyRun(const std::string& day, double seconds, std::uint32_t variant = 1) {
  return orvalith::testing::recordHeadlessRun(seconds, variant, day.c_str());
}

// The run of bytes recorded again as the replay player plays it, with
// framesAfterEnd steps added after its end and, when pauseAt is not 0, a
// pause of 30 frames slipped in before frame pauseAt: the same run played,
// which a copier could send as new.
inline std::vector<std::uint8_t> recordedAgain(const std::vector<std::uint8_t>& bytes, int framesAfterEnd,
                                               std::uint64_t pauseAt = 0) {
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) ADD_FAILURE() << error;
  Settings settings = settingsOf(replay.start);
  Run run(runConfigOf(replay.start, settings), ignoredEvents());
  ReplayPlayer player(replay, run, settings);
  ReplayRecorder recorder;
  recorder.begin(runConfigOf(replay.start, settings), replay.start.dailyKey);
  player.echoTo(recorder);
  while (!player.done()) {
    if (pauseAt && player.framesPlayed() == pauseAt && !run.paused) {
      recorder.event(ReplayEvent{ReplayEventKind::Pause});
      run.paused = true;
      ReplayFrame still = player.lastFrame();
      still.stepped = false;
      for (int i = 0; i < 30; ++i) {
        advanceView(run, still.screenW, still.screenH, still.zoom);
        recorder.frame(still);
      }
      recorder.event(ReplayEvent{ReplayEventKind::Resume});
      run.paused = false;
    }
    player.playFrame();
  }
  for (int i = 0; i < framesAfterEnd; ++i) {
    ReplayFrame f = player.lastFrame();
    f.stepped = true;
    run.update(f.dt, 0, 0);
    advanceView(run, f.screenW, f.screenH, f.zoom);
    recorder.frame(f);
  }
  const std::span<const std::uint8_t> out = recorder.finish(digest(run));
  return {out.begin(), out.end()};
}

}  // namespace orvalith::board::testing
