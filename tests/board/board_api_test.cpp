// The board's API on each database: a submission is ranked only when every
// rule holds, and refused, with its reason, when any one fails (a row per
// rule); the board and the replays it serves.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "board/submission.h"
#include "replay/replay_recorder.h"
#include "sim/daily.h"
#include "sim/digest.h"
#include "sim/sim_math.h"
#include "sim/view.h"
#include "tests/board/api_harness.h"
#include "tests/replay/forged_run.h"

namespace orvalith::board {
namespace {

using Json = nlohmann::json;
using testing::DAY;
using testing::HOUR_MS;
using testing::NOON;
using testing::YESTERDAY;

// A run recorded from cfg for a few seconds, given up when finish is set.
std::vector<std::uint8_t> recordWith(RunConfig cfg, const char* key, bool finish) {
  // The run reads its settings through cfg.settings, so this local must outlive both the run and
  // the recording; it does, as everything ends with this function.
  Settings settings;
  cfg.settings = &settings;
  Run run(cfg, ignoredEvents());
  ReplayRecorder recorder;
  recorder.begin(cfg, key);
  // 120 steps of 1/60 s make two seconds of play, each stepped with input (1, 0) and recorded with
  // that same step and input, so a replay of the frames steps the run the same way.
  for (int i = 0; i < 120; ++i) {
    run.update(1.0 / 60, 1, 0);
    // The view for an 800 by 600 window at scale 1 is applied to the run before the frame records
    // it, so the recorded view is the one the run was stepped with.
    const ViewArgs v = viewArgsFor(run, 800, 600, 1);
    advanceView(run, v.screenW, v.screenH, v.zoom);
    recorder.frame(ReplayFrame{true, 1.0 / 60, 1, 0, v.screenW, v.screenH, v.zoom});
  }
  // Without finish the file carries no Quit event and the run never ends; the row for a run that
  // did not end relies on this to be refused with "did not end".
  if (finish) {
    recorder.event(ReplayEvent{ReplayEventKind::Quit});
    run.finish(false);
  }
  // The recorder closes on the run's digest, the value a replay must reach; the bytes are copied
  // out because recorder is destroyed on return.
  const std::span<const std::uint8_t> bytes = recorder.finish(digest(run));
  return {bytes.begin(), bytes.end()};
}

// Seed and hero come from dailySeed and dailyHero for key; the tests change one of them to forge a
// run of the wrong seed or hero.
RunConfig dailyConfig(const char* key) {
  RunConfig cfg;
  cfg.daily = true;
  cfg.seed = dailySeed(key);
  cfg.hero = &dailyHero(key);
  return cfg;
}

// A 32-character player id made of n's digits padded in front with 'a': n = 7 gives 31 'a's then
// "7", and n = 1000 gives 28 'a's then "1000". Short ids such as "me" or "bad" are refused.
std::string playerId(int n) {
  const std::string digits = std::to_string(n);
  return std::string(32 - digits.size(), 'a') + digits;
}

// Each test runs once for each database kind in the parameter, each time with a fresh database and
// its own harness.
class BoardApiTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The clock starts one hour past NOON, so a ticket that submission() issues at NOON is an hour
  // old when it is used.
  BoardApiTest() : clock_(NOON + HOUR_MS), settings_(unwitnessed()) {}

  // The runs here are recorded, not played as the board watches: their
  // witnessing is checkin_test.cpp's.
  static ApiSettings unwitnessed() {
    ApiSettings s;
    s.witnessRuns = false;
    return s;
  }

  // Every test, and every row that calls SetUp again, gets an empty database migrated as of NOON
  // before the harness opens its worker connections on it.
  void SetUp() override {
    url_ = testing::freshDatabase(GetParam());
    const std::unique_ptr<SqlConnection> db = connect(*parseDatabaseUrl(url_));
    migrate(*db, NOON);
    api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
  }

  // A valid submission of run to DAY by player n, with a ticket taken at noon.
  ApiRequest submission(const std::vector<std::uint8_t>& run, int n, std::int64_t ticketMs = NOON) {
    // Player n sends from address 10.0.0.n, so each player counts against its own address limits;
    // the name is padded with spaces that are trimmed, so the board shows "Player n".
    ApiRequest r;
    r.method = "POST";
    r.path = std::string("/api/daily/") + DAY + "/runs";
    r.address = "10.0.0." + std::to_string(n);
    r.contentType = "application/octet-stream";
    r.ticket = api_->signer().issue(ticketMs);
    r.name = " Player " + std::to_string(n) + " ";
    r.player = playerId(n);
    r.body = run;
    return r;
  }

  ApiAnswer get(const std::string& path, const std::string& query = "") {
    ApiRequest r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    r.address = "10.1.1.1";
    return api_->call(std::move(r));
  }

  // A board read must answer 200; Json::parse throws on a body that is not JSON, which fails the
  // test.
  Json board(const std::string& query = "") {
    const ApiAnswer a = get(std::string("/api/daily/") + DAY + "/board", query);
    EXPECT_EQ(a.status, 200u) << a.body;
    return Json::parse(a.body);
  }

  testing::TestClock clock_;
  // Tests change settings_ and then build a new harness from it.
  ApiSettings settings_;
  std::string url_;
  // Replacing this pointer destroys the old harness, whose destructor stops its workers.
  std::unique_ptr<testing::ApiHarness> api_;
};

// The answer's rank, fingerprint and score must agree with the board's entry and with a score
// recomputed from kills and time.
TEST_P(BoardApiTest, AVerifiedRunIsRankedWithTheScoreTheServerComputed) {
  const auto run = testing::dailyRun(DAY, 20);
  const ApiAnswer a = api_->call(submission(run.bytes, 1));
  ASSERT_EQ(a.status, 201u) << a.body;
  const Json answer = Json::parse(a.body);
  EXPECT_EQ(answer["rank"], 1);
  EXPECT_EQ(answer["fingerprint"], runFingerprint(run.digest));
  EXPECT_EQ(answer["best"], true);

  const Json b = board();
  EXPECT_EQ(b["day"], DAY);
  ASSERT_EQ(b["entries"].size(), 1u);
  const Json& e = b["entries"][0];
  EXPECT_EQ(e["rank"], 1);
  EXPECT_EQ(e["name"], "Player 1");
  EXPECT_EQ(e["kills"], run.kills);
  EXPECT_EQ(e["level"], run.level);
  EXPECT_EQ(e["won"], false);
  EXPECT_EQ(e["hero"], dailyHero(DAY).id);
  EXPECT_EQ(e["forge"]["power"], 0);  // a daily run takes no Forge levels
  EXPECT_EQ(e["forge"].size(), FORGE_COUNT);
  EXPECT_EQ(e["fingerprint"], answer["fingerprint"]);
  EXPECT_GE(e["time"].get<double>(), 20);
  EXPECT_EQ(e["score"], answer["score"]);
  // The score is kills plus twice the seconds survived, rounded half up: 7 kills over 20.25 s give
  // 47.5, which rounds to 48.
  EXPECT_EQ(e["score"].get<double>(), roundHalfUp(e["kills"].get<double>() + 2 * e["time"].get<double>()));

  const ApiAnswer replay = get(std::string("/api/daily/") + DAY + "/runs/" + answer["fingerprint"].get<std::string>());
  EXPECT_EQ(replay.status, 200u);
  EXPECT_EQ(replay.contentType, "application/octet-stream");
  EXPECT_EQ(replay.body, std::string(run.bytes.begin(), run.bytes.end()));
  // A well-formed fingerprint that is not on record and a malformed one are both 404.
  EXPECT_EQ(get(std::string("/api/daily/") + DAY + "/runs/0000-0000").status, 404u);
  EXPECT_EQ(get(std::string("/api/daily/") + DAY + "/runs/nope").status, 404u);
}

// Player 1 sends 10 s, then player 2's 20 s takes rank 1, then player 1's 30 s replaces their
// entry and takes rank 1 back; a later 5 s run is not their best, and its answer carries the rank
// of the entry they keep.
TEST_P(BoardApiTest, APlayerKeepsTheirBestRunAndTheBoardIsInRankOrder) {
  const auto short1 = testing::dailyRun(DAY, 10, 1);
  const auto long1 = testing::dailyRun(DAY, 30, 1);
  const auto mid2 = testing::dailyRun(DAY, 20, 2);
  ASSERT_EQ(api_->call(submission(short1.bytes, 1)).status, 201u);
  Json a = Json::parse(api_->call(submission(mid2.bytes, 2)).body);
  EXPECT_EQ(a["rank"], 1);
  a = Json::parse(api_->call(submission(long1.bytes, 1)).body);
  EXPECT_EQ(a["best"], true);
  EXPECT_EQ(a["rank"], 1);
  a = Json::parse(api_->call(submission(testing::dailyRun(DAY, 5, 3).bytes, 1)).body);
  EXPECT_EQ(a["best"], false);
  EXPECT_EQ(a["rank"], 1) << "the rank of the entry the player keeps";

  const Json b = board();
  ASSERT_EQ(b["entries"].size(), 2u);
  EXPECT_EQ(b["entries"][0]["fingerprint"], runFingerprint(long1.digest));
  EXPECT_EQ(b["entries"][1]["fingerprint"], runFingerprint(mid2.digest));
  EXPECT_EQ(b["entries"][1]["rank"], 2);
  // limit=1 trims the board to its top entry; limit=0 is refused as a bad request, and a day that
  // is no date, 30 February, is not found.
  EXPECT_EQ(board("limit=1")["entries"].size(), 1u);
  EXPECT_EQ(get(std::string("/api/daily/") + DAY + "/board", "limit=0").status, 400u);
  EXPECT_EQ(get("/api/daily/2030-02-30/board").status, 404u);
}

TEST_P(BoardApiTest, YesterdaysRunIsTakenTodayOnYesterdaysTicket) {
  // The ticket, issued one hour and 1 ms before this time, is still valid, and DAY is accepted as
  // yesterday.
  clock_.set(NOON + 12 * HOUR_MS + 1);  // just after midnight: DAY is yesterday
  const ApiAnswer a = api_->call(submission(testing::dailyRun(DAY, 10).bytes, 1, NOON + 11 * HOUR_MS));
  EXPECT_EQ(a.status, 201u) << a.body;
}

// Three players rank before the rows: player 50 with taken, player 51 whose request is kept in
// used, and player 52, whose first run is then replaced by a better one, so replaced is no longer
// on the board.
TEST_P(BoardApiTest, EachRuleRefusesWithItsReason) {
  const auto run = testing::dailyRun(DAY, 20, 5);
  const auto taken = testing::dailyRun(DAY, 12, 6);
  ASSERT_EQ(api_->call(submission(taken.bytes, 50)).status, 201u);
  const ApiRequest used = submission(testing::dailyRun(DAY, 8, 7).bytes, 51);
  ASSERT_EQ(api_->call(used).status, 201u);
  const auto replaced = testing::dailyRun(DAY, 9, 8);
  ASSERT_EQ(api_->call(submission(replaced.bytes, 52)).status, 201u);
  ASSERT_EQ(Json::parse(api_->call(submission(testing::dailyRun(DAY, 16, 8).bytes, 52)).body)["best"], true);

  std::vector<std::uint8_t> wrongDigest = run.bytes;
  // Flipping the last byte leaves a file whose run no longer reaches its digest.
  wrongDigest.back() ^= 1;
  RunConfig wrongSeed = dailyConfig(DAY);
  wrongSeed.seed += 1;
  RunConfig wrongHero = dailyConfig(DAY);
  // The hero after the day's hero in HEROES, wrapping around: if the day's hero is the last one,
  // at index HERO_COUNT - 1, the forged run takes index 0.
  wrongHero.hero = &HEROES[(static_cast<std::size_t>(wrongHero.hero - &HEROES[0]) + 1) % HERO_COUNT];

  struct Row {
    const char* rule;
    unsigned status;
    const char* reason;
    std::function<void(ApiRequest&)> change;
  };
  // Each row changes one thing in a valid submission of run and names the status and a part of the
  // error it must draw. The expired ticket is issued 1 ms more than TICKET_LIFETIME_MS before the
  // clock's time; the ticket of another day is issued 13 hours before NOON, which falls on the day
  // before DAY.
  const Row rows[] = {
      {"a file that is no replay", 400, "not a valid replay",
       [](ApiRequest& r) {
         r.body = {'h', 'i'};
       }},
      {"an ordinary run", 422, "not of a daily run",
       [](ApiRequest& r) { r.body = orvalith::testing::recordHeadlessRun(5, 3).bytes; }},
      {"another day's daily run", 422, "the daily run of 2030-01-01, not of 2030-01-02",
       [](ApiRequest& r) { r.body = testing::dailyRun(YESTERDAY, 5).bytes; }},
      {"not the day's seed", 400, "seed and hero", [&](ApiRequest& r) { r.body = recordWith(wrongSeed, DAY, true); }},
      {"not the day's hero", 400, "seed and hero", [&](ApiRequest& r) { r.body = recordWith(wrongHero, DAY, true); }},
      {"a run that did not end", 422, "did not end",
       [](ApiRequest& r) { r.body = recordWith(dailyConfig(DAY), DAY, false); }},
      {"a replay that does not reach its digest", 422, "does not reach", [&](ApiRequest& r) { r.body = wrongDigest; }},
      {"a day before yesterday", 422, "today and yesterday",
       [](ApiRequest& r) { r.path = "/api/daily/2029-12-31/runs"; }},
      {"a day after today", 422, "today and yesterday", [](ApiRequest& r) { r.path = "/api/daily/2030-01-03/runs"; }},
      {"no such day", 404, "no such day", [](ApiRequest& r) { r.path = "/api/daily/2030-13-01/runs"; }},
      {"no ticket", 403, "no ticket", [](ApiRequest& r) { r.ticket.clear(); }},
      {"an unknown ticket", 403, "unknown ticket", [](ApiRequest& r) { r.ticket.back() ^= 1; }},
      {"a ticket from another key", 403, "unknown ticket",
       [](ApiRequest& r) { r.ticket = TicketSigner(std::vector<std::uint8_t>(32, 1)).issue(NOON); }},
      {"an expired ticket", 403, "expired",
       [&](ApiRequest& r) { r.ticket = api_->signer().issue(NOON + HOUR_MS - TICKET_LIFETIME_MS - 1); }},
      {"a used ticket", 409, "already used", [&](ApiRequest& r) { r.ticket = used.ticket; }},
      {"a ticket of another day", 403, "another day",
       [&](ApiRequest& r) { r.ticket = api_->signer().issue(NOON - 13 * HOUR_MS); }},
      {"another player's run", 409, "already sent by another player", [&](ApiRequest& r) { r.body = taken.bytes; }},
      {"another player's run they replaced", 409, "already sent by another player",
       [&](ApiRequest& r) { r.body = replaced.bytes; }},
      {"another player's run with a pause slipped in", 409, "already sent by another player",
       [&](ApiRequest& r) { r.body = testing::recordedAgain(taken.bytes, 0, 300); }},
      {"no name", 400, "name is empty", [](ApiRequest& r) { r.name = "  "; }},
      {"a name too long", 400, "longer than 16", [](ApiRequest& r) { r.name = "abcdefghijklmnopq"; }},
      {"a name with markup", 400, "only letters", [](ApiRequest& r) { r.name = "<script>"; }},
      {"a bad player id", 400, "player id", [](ApiRequest& r) { r.player = "me"; }},
      {"another body type", 415, "octet-stream", [](ApiRequest& r) { r.contentType = "text/plain"; }},
      {"a body over 1 MiB", 413, "larger than 1 MiB", [](ApiRequest& r) { r.body.resize(MAX_REPLAY_BYTES + 1); }},
      {"another method", 405, "POST only", [](ApiRequest& r) { r.method = "PUT"; }},
  };
  // Counting from 101 gives each row its own player and address, so the limits and tickets one row
  // spends never touch the next.
  int n = 100;
  for (const Row& row : rows) {
    ApiRequest r = submission(run.bytes, ++n);
    row.change(r);
    const ApiAnswer a = api_->call(std::move(r));
    EXPECT_EQ(a.status, row.status) << row.rule << ": " << a.body;
    // Parsed without exceptions, a body that is not JSON becomes a discarded value with no "error"
    // key, and the assertion then names the row.
    const Json body = Json::parse(a.body, nullptr, false);
    ASSERT_TRUE(body.contains("error")) << row.rule << ": " << a.body;
    EXPECT_NE(body["error"].get<std::string>().find(row.reason), std::string::npos) << row.rule << ": " << a.body;
  }
  // The three entries belong to players 50, 51 and 52, set up before the rows.
  EXPECT_EQ(board()["entries"].size(), 3u) << "no refused run reached the board";
  // The same run, untouched, is then taken.
  EXPECT_EQ(api_->call(submission(run.bytes, 1000)).status, 201u);
}

// Daily runs that are not the run everyone plays, or not what the game can
// record, each forged in one way from a genuine run; the genuine run ranks.
TEST_P(BoardApiTest, ADailyRunNotTheSameForEveryoneOrNotRecordableByTheGameIsRefused) {
  using orvalith::testing::ForgedRun;
  using Kind = ReplayEventKind;
  const RunConfig daily = orvalith::testing::dailyRunConfig(DAY);
  // Played for ten seconds, answering its level-ups, and given up.
  const auto genuine = [&](const RunConfig& cfg, const std::function<void(ForgedRun&)>& midway) {
    // Two stretches of 300 frames with midway's frames between them, then a pause, a quit and 50
    // frames after the end, which the game still records.
    ForgedRun r(cfg, DAY);
    r.playChoosing(300);
    midway(r);
    r.playChoosing(300);
    r.event(Kind::Pause);
    r.event(Kind::Quit);
    r.play(50);
    return r.finish();
  };
  const auto nothing = [](ForgedRun&) {};
  struct Row {
    const char* forgery;
    unsigned status;
    const char* reason;
    std::function<std::vector<std::uint8_t>()> make;
  };
  const Row rows[] = {
      {"recorded by the game before daily runs were the same for everyone", 422, "older version",
       [&] { return orvalith::testing::withVersion(genuine(daily, nothing), 1); }},
      {"every Forge upgrade bought", 400, "a daily run claims Forge levels",
       [&] {
         RunConfig cfg = daily;
         // Every Forge upgrade is set to its maximum, which a daily run may not claim.
         for (std::size_t i = 0; i < cfg.forge.size(); ++i) cfg.forge[i] = FORGE_UPGRADES[i].max;
         return genuine(cfg, nothing);
       }},
      {"a 4K window's view", 400, "a daily run's view is not the daily view",
       [&] {
         return genuine(daily, [](ForgedRun& r) {
           // Sixty frames claim a 3840 by 2160 view at zoom 1.7 instead of the daily view.
           for (int i = 0; i < 60; ++i) r.frameWithView(ReplayFrame{true, 1.0 / 60, 1, 0, 3840, 2160, 1.7});
         });
       }},
      {"a never-moving hero with a view of a million pixels", 400, "a daily run's view is not the daily view",
       [&] {
         return genuine(daily, [](ForgedRun& r) {
           // Input (0, 0) keeps the hero still while the view claims a million pixels each way.
           for (int i = 0; i < 60; ++i) r.frameWithView(ReplayFrame{true, 1.0 / 60, 0, 0, 1e6, 1e6, 1});
         });
       }},
      {"diagonals of length 1.414", 400, "a movement is longer than 1",
       [&] {
         return genuine(daily, [](ForgedRun& r) {
           // A frame steps only when the run is not paused, so the one fault is input (1, 1),
           // whose length is the square root of two, about 1.414.
           for (int i = 0; i < 60; ++i) r.frame(!r.run().paused, 1, 1);
         });
       }},
      {"steps while a level-up waits", 400, "a frame steps the run while it is paused",
       [&] {
         return genuine(daily, [](ForgedRun& r) {
           // Once a level-up is reached the run is paused, and these 120 frames still claim to
           // step it.
           r.playToLevelUp();
           for (int i = 0; i < 120; ++i) r.frame(true, 1, 0);
         });
       }},
      {"frames after the end beyond what the game records", 400,
       "the replay goes on after the run's end longer than the game shows it",
       [&] {
         // The quit comes straight after play, and 120 frames follow it, more than the 50 the
         // genuine run carries.
         ForgedRun r(daily, DAY);
         r.playChoosing(300);
         r.event(Kind::Quit);
         r.play(120);
         return r.finish();
       }},
  };
  // From 201 on, each forgery is sent by its own player and address.
  int n = 200;
  for (const Row& row : rows) {
    const ApiAnswer a = api_->call(submission(row.make(), ++n));
    EXPECT_EQ(a.status, row.status) << row.forgery << ": " << a.body;
    const Json body = Json::parse(a.body, nullptr, false);
    ASSERT_TRUE(body.contains("error")) << row.forgery << ": " << a.body;
    EXPECT_NE(body["error"].get<std::string>().find(row.reason), std::string::npos) << row.forgery << ": " << a.body;
  }
  EXPECT_EQ(board()["entries"].size(), 0u) << "no forged run reached the board";
  // The genuine run, built the same way with nothing slipped in, is ranked.
  EXPECT_EQ(api_->call(submission(genuine(daily, nothing), ++n)).status, 201u);
}

TEST_P(BoardApiTest, LimitsPerAddressAndPlayerAnswer429WithRetryAfter) {
  // With these limits two submissions from one address are answered and the third draws 429 with
  // Retry-After 10, even though both earlier ones were refused.
  settings_.limits.runsPerAddress = RateLimit{6, 2};
  settings_.limits.ticketsPerPlayer = RateLimit{6, 1};
  api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
  // A one-byte body is no replay, so each call is refused with 400, yet each still counts toward
  // the address's limit.
  ApiRequest r = submission({'x'}, 1);
  EXPECT_EQ(api_->call(r).status, 400u);
  EXPECT_EQ(api_->call(r).status, 400u);
  const ApiAnswer limited = api_->call(r);
  EXPECT_EQ(limited.status, 429u);
  EXPECT_EQ(limited.retryAfter, 10u);
  r.address = "10.9.9.9";
  EXPECT_EQ(api_->call(r).status, 400u) << "another address";

  // Tickets are issued by POST for a player id; the ticket is checked with the test's signer and
  // must carry the clock's current time.
  ApiRequest t;
  t.method = "POST";
  t.path = "/api/daily/ticket";
  t.address = "10.0.0.1";
  t.player = playerId(1);
  const ApiAnswer ticket = api_->call(t);
  ASSERT_EQ(ticket.status, 200u);
  const Json j = Json::parse(ticket.body);
  EXPECT_EQ(j["day"], DAY);
  Ticket parsed;
  EXPECT_EQ(api_->signer().check(j["ticket"].get<std::string>(), clock_.nowMs(), parsed), TicketFault::None);
  EXPECT_EQ(parsed.issuedMs, clock_.nowMs());
  EXPECT_EQ(api_->call(t).status, 429u) << "the same player";
  t.player = "bad";
  EXPECT_EQ(api_->call(t).status, 400u);
}

// The queue here holds one job. The test waits until a worker starts the first job, so that job
// has left the queue and blocks the only worker; the second job then fills the one place, so reads
// find no room.
TEST_P(BoardApiTest, AFullQueueAnswers503WithRetryAfter) {
  api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_, 1);
  std::promise<void> release;
  std::promise<void> started;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(api_->workers().tryPost([&, released](DatabaseHandle&) {
    started.set_value();
    released.wait();
  }));
  started.get_future().wait();
  ASSERT_TRUE(api_->workers().tryPost([](DatabaseHandle&) {}));  // the queue's one place
  const ApiAnswer a = get(std::string("/api/daily/") + DAY + "/runs/0000-0000");
  // While the queue is full, reads that need the database are refused with 503 and Retry-After 2.
  EXPECT_EQ(a.status, 503u);
  EXPECT_EQ(a.retryAfter, 2u);
  EXPECT_EQ(get(std::string("/api/daily/") + DAY + "/board").status, 503u);
  release.set_value();
  // Once the queue has room again (its last job taken), reads are answered.
  std::promise<void> drained;
  while (!api_->workers().tryPost([&](DatabaseHandle&) { drained.set_value(); })) std::this_thread::yield();
  drained.get_future().wait();
  EXPECT_EQ(get(std::string("/api/daily/") + DAY + "/board").status, 200u);
}

TEST_P(BoardApiTest, RunsStayTheirFirstPlayersAfterTheyAreReplacedAndWhateverIsAddedToTheirFiles) {
  const auto first = testing::dailyRun(DAY, 10, 1);
  const auto better = testing::dailyRun(DAY, 20, 1);
  ASSERT_EQ(api_->call(submission(first.bytes, 1)).status, 201u);
  ASSERT_EQ(Json::parse(api_->call(submission(better.bytes, 1)).body)["best"], true);

  // Player 1's first run, no longer on the board, sent by player 2: known by
  // its file before it is played, so the ticket is not used up.
  ApiRequest copied = submission(first.bytes, 2);
  ApiAnswer a = api_->call(copied);
  EXPECT_EQ(a.status, 409u);
  EXPECT_NE(a.body.find("already sent by another player"), std::string::npos) << a.body;
  copied.body = testing::dailyRun(DAY, 15, 2).bytes;
  EXPECT_EQ(api_->call(copied).status, 201u) << "the same ticket then takes player 2's own run";

  // Player 1's current run with a pause slipped in: another file and
  // digest, the same play. Verified to be known, so its ticket is used.
  ApiRequest paused = submission(testing::recordedAgain(better.bytes, 0, 300), 3);
  a = api_->call(paused);
  EXPECT_EQ(a.status, 409u);
  EXPECT_NE(a.body.find("already sent by another player"), std::string::npos) << a.body;
  paused.body = testing::dailyRun(DAY, 15, 3).bytes;
  a = api_->call(paused);
  EXPECT_EQ(a.status, 409u);
  EXPECT_NE(a.body.find("the ticket was already used"), std::string::npos) << a.body;

  // Only player 1's better run and player 2's own run rank; neither refused copy reached the
  // board.
  const Json entries = board()["entries"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["fingerprint"], runFingerprint(better.digest));
  EXPECT_EQ(entries[1]["name"], "Player 2");
}

TEST_P(BoardApiTest, ATicketPaysForOneFileAndASubmissionSentAgainGetsItsFirstAnswer) {
  const ApiRequest sent = submission(testing::dailyRun(DAY, 12, 1).bytes, 1);
  const ApiAnswer first = api_->call(sent);
  ASSERT_EQ(first.status, 201u) << first.body;
  // The same request again, ticket and body alike, gets the stored first answer; the same ticket
  // with another body is 409.
  const ApiAnswer again = api_->call(sent);
  EXPECT_EQ(again.status, 201u);
  EXPECT_EQ(again.body, first.body);
  ApiRequest other = sent;
  other.body = testing::dailyRun(DAY, 14, 2).bytes;
  EXPECT_EQ(api_->call(other).status, 409u);

  // A refused file uses its ticket too.
  ApiRequest broken = submission(testing::dailyRun(DAY, 12, 3).bytes, 2);
  broken.body.back() ^= 1;
  const ApiAnswer refused = api_->call(broken);
  ASSERT_EQ(refused.status, 422u) << refused.body;
  // Sending the refused file again returns the first refusal unchanged, while an intact file on
  // the same ticket is 409.
  EXPECT_EQ(api_->call(broken).body, refused.body);
  ApiRequest mended = broken;
  mended.body = testing::dailyRun(DAY, 12, 3).bytes;
  const ApiAnswer used = api_->call(mended);
  EXPECT_EQ(used.status, 409u);
  EXPECT_NE(used.body.find("the ticket was already used"), std::string::npos) << used.body;
  EXPECT_EQ(board()["entries"].size(), 1u);

  // The work of a client that left is dropped, and its ticket stays free.
  ApiRequest left = submission(testing::dailyRun(DAY, 12, 4).bytes, 4);
  // With the abandoned flag already set, the answer is 503 and the work is dropped; once the flag
  // is gone, the same ticket is accepted.
  left.abandoned = std::make_shared<std::atomic<bool>>(true);
  EXPECT_EQ(api_->call(left).status, 503u);
  left.abandoned.reset();
  EXPECT_EQ(api_->call(left).status, 201u);
}

TEST_P(BoardApiTest, VerificationIsBudgetedPerAddressAndPerPlayer) {
  const auto run = testing::dailyRun(DAY, 12, 1);
  // Each row sets one verification budget that the first 12 s run uses up, then sends a second run
  // that shares only what that budget counts: the same player from another address, or another
  // player from the same address.
  struct Row {
    const char* budget;
    std::function<void(ApiLimits&)> limit;
    int secondPlayer;
    const char* secondAddress;
  };
  const Row rows[] = {
      {"per player", [](ApiLimits& l) { l.cpuPerPlayer = RateLimit{6, 1e-9}; }, 1, "10.2.0.2"},
      {"per address", [](ApiLimits& l) { l.cpuPerAddress = RateLimit{6, 1e-9}; }, 2, "10.2.0.1"},
  };
  for (const Row& row : rows) {
    // Each row gets a fresh database, so player 1 can send the same run again and no earlier entry
    // remains.
    SetUp();
    settings_ = unwitnessed();
    row.limit(settings_.limits);
    api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
    ApiRequest r = submission(run.bytes, 1);
    r.address = "10.2.0.1";
    ASSERT_EQ(api_->call(r).status, 201u) << row.budget;
    ApiRequest next = submission(testing::dailyRun(DAY, 14, 2).bytes, row.secondPlayer);
    next.address = row.secondAddress;
    const ApiAnswer a = api_->call(next);
    EXPECT_EQ(a.status, 429u) << row.budget << ": " << a.body;
    EXPECT_NE(a.body.find("too much verification"), std::string::npos) << row.budget << ": " << a.body;
    EXPECT_GE(a.retryAfter, 1u) << row.budget;
    // A player and an address outside the spent budget are verified as usual.
    next.address = "10.3.3.3";
    next.player = playerId(9);
    EXPECT_EQ(api_->call(next).status, 201u) << row.budget << ": another address and player";
  }

  // Verifications under way: one per player, whatever is spent.
  settings_ = unwitnessed();
  api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // A blocking job holds the one ordinary worker, so player 5's first submission waits in the
  // queue; the second is answered inside start itself, which is why second is already set before
  // any posted work runs.
  ASSERT_TRUE(api_->workers().tryPost([released](DatabaseHandle&) { released.wait(); }));
  std::optional<ApiAnswer> queued;
  std::optional<ApiAnswer> second;
  api_->start(submission(testing::dailyRun(DAY, 11, 5).bytes, 5), queued);
  api_->start(submission(testing::dailyRun(DAY, 11, 6).bytes, 5), second);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 429u);
  EXPECT_NE(second->body.find("another run is being verified"), std::string::npos) << second->body;
  release.set_value();
  api_->runPostedUntil(queued);
  EXPECT_EQ(queued->status, 201u) << queued->body;
  // Once the first run is answered, player 5 may be verified again.
  EXPECT_EQ(api_->call(submission(testing::dailyRun(DAY, 11, 6).bytes, 5)).status, 201u) << "once it is answered";
}

TEST_P(BoardApiTest, LongRunsAreVerifiedApartSoThatShortOnesNeverWaitForThem) {
  settings_.longRunFrames = 900;  // between the 8 s and the 20 s run's frames
  api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
  // Fifteen bytes that are no replay claim no frames.
  EXPECT_EQ(claimedFrames(std::vector<std::uint8_t>(15, 1)), 0u);
  const auto shortRun = testing::dailyRun(DAY, 8, 1);
  const auto longRun = testing::dailyRun(DAY, 20, 2);
  ASSERT_LT(claimedFrames(shortRun.bytes), 900u);
  ASSERT_GT(claimedFrames(longRun.bytes), 900u);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Blocking the one long-run worker holds back the long run, while the short run goes through the
  // ordinary workers and is answered.
  ASSERT_TRUE(api_->longWorkers().tryPost([released](DatabaseHandle&) { released.wait(); }));
  std::optional<ApiAnswer> waiting;
  api_->start(submission(longRun.bytes, 1), waiting);
  EXPECT_EQ(api_->call(submission(shortRun.bytes, 2)).status, 201u);
  EXPECT_FALSE(waiting) << "the long run waits for its own workers";
  release.set_value();
  api_->runPostedUntil(waiting);
  EXPECT_EQ(waiting->status, 201u) << waiting->body;
}

TEST_P(BoardApiTest, ReadinessSaysWhetherTheDatabaseTakesWrites) {
  // Readiness depends on the board_ready table, and an answer is reused for BOARD_FRESH_MS, so
  // dropping the table shows only after the clock moves that far; health still answers 200.
  ApiAnswer ready = get("/api/ready");
  EXPECT_EQ(ready.status, 200u);
  EXPECT_EQ(ready.body, R"({"ready":true})");
  const std::unique_ptr<SqlConnection> db = connect(*parseDatabaseUrl(url_));
  db->run("DROP TABLE board_ready");
  EXPECT_EQ(get("/api/ready").status, 200u) << "the last check is answered for a second";
  clock_.advance(BOARD_FRESH_MS);
  ready = get("/api/ready");
  EXPECT_EQ(ready.status, 503u);
  EXPECT_NE(ready.body.find(R"("ready":false,"error":"the database takes no writes)"), std::string::npos)
      << ready.body;
  EXPECT_EQ(get("/api/health").status, 200u) << "the process itself is up";
}

TEST_P(BoardApiTest, HealthAndUnknownPaths) {
  EXPECT_EQ(get("/api/health").body, R"({"ok":true})");
  const ApiAnswer unknown = get("/api/nothing");
  EXPECT_EQ(unknown.status, 404u);
  EXPECT_EQ(unknown.body, R"({"error":"no such API"})");
}

// Each test runs on every kind from databaseKinds(), and kindName names each instance.
INSTANTIATE_TEST_SUITE_P(Databases, BoardApiTest, ::testing::ValuesIn(testing::databaseKinds()), testing::kindName);

}  // namespace
}  // namespace orvalith::board
