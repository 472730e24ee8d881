// A daily run witnessed as it is played, on each database: the game's
// check-ins during play, stamped by the board's clock, decide whether the
// replay sent at the end ranks (two programs sharing the check-ins:
// checkin_process_test.cpp). The runs are genuine recordings (with
// level-ups and a pause); their check-ins are taken from them as the game
// takes them (every five seconds of play and at the end) and sent while a
// clock moved by hand plays the board's time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/checkin_witness.h"
#include "tests/board/api_harness.h"
#include "tests/board/checkin_fixture.h"

namespace orvalith::board {
namespace {

using testing::checkInsOf;
using testing::DAY;
using testing::HOUR_MS;
using testing::NOON;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string playerOf(int n) {
  const std::string digits = std::to_string(n);
  return std::string(32 - digits.size(), 'c') + digits;
}

class CheckInTest : public ::testing::TestWithParam<std::string> {
 protected:
  CheckInTest() : clock_(NOON + HOUR_MS) {}

  void SetUp() override {
    url_ = testing::freshDatabase(GetParam());
    migrate(*connect(*parseDatabaseUrl(url_)), NOON);
    // One player sends every case: a run already ranked is taken again.
    settings_.limits.runsPerPlayer = RateLimit{0, 1};
    api_ = std::make_unique<testing::ApiHarness>(url_, settings_, clock_);
  }

  static ApiRequest checkInRequest(const std::string& ticket, const CheckIn& c) {
    ApiRequest r;
    r.method = "POST";
    r.path = "/api/daily/checkin";
    r.address = "10.2.0.1";
    r.ticket = ticket;
    const std::string body = testing::checkInBody(c);
    r.body.assign(body.begin(), body.end());
    return r;
  }

  ApiRequest submission(const std::string& ticket, const std::vector<std::uint8_t>& bytes, int n) {
    ApiRequest r;
    r.method = "POST";
    r.path = std::string("/api/daily/") + DAY + "/runs";
    r.address = "10.2.0.1";
    r.contentType = "application/octet-stream";
    r.ticket = ticket;
    r.name = "Witnessed";
    r.player = playerOf(n);
    r.body = bytes;
    return r;
  }

  testing::TestClock clock_;
  ApiSettings settings_;
  std::string url_;
  std::unique_ptr<testing::ApiHarness> api_;
};

// How a case plays: the board's milliseconds since the run started at each
// check-in (from the run's own time), or a negative time for a check-in
// that never reached the board.
using Pace = std::function<std::int64_t(const CheckIn&)>;

TEST_P(CheckInTest, ARunRanksOnlyWhenItsCheckInsWitnessedItBeingPlayed) {
  // A run whose hero lasts the 45 s on the daily view.
  const auto genuine = testing::dailyRun(DAY, 45, 5);
  const auto other = testing::dailyRun(DAY, 45, 12);
  const std::vector<CheckIn> played = checkInsOf(genuine.bytes);
  ASSERT_GE(played.size(), 9u);
  const std::int64_t lastMs = played.back().recordedMs;

  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* sent;
    Pace pace;
    unsigned status;
    const char* reason;
  };
  const Case cases[] = {
      {"played in real time, with its pauses and level-ups", &genuine.bytes,
       [](const CheckIn& c) { return c.recordedMs + 40; }, 201, ""},
      {"one check-in held up 4 s on the way", &genuine.bytes,
       [](const CheckIn& c) { return c.recordedMs + (c.time > 20 && c.time < 25 ? 4000 : 40); }, 201, ""},
      {"at half speed from 15 s on (a slowed page clock)", &genuine.bytes,
       [](const CheckIn& c) { return c.recordedMs < 15000 ? c.recordedMs : 15000 + 2 * (c.recordedMs - 15000); },
       422, "slower than real time"},
      {"the board out of reach from 10 s to 30 s", &genuine.bytes,
       [](const CheckIn& c) { return c.time > 10 && c.time < 30 ? -1 : c.recordedMs; }, 422,
       "could not watch it being played from 0:0"},
      {"no check-in at all", &genuine.bytes, [](const CheckIn&) { return -1; }, 422, "no word came from the game"},
      {"another run sent under the check-ins of this one", &other.bytes,
       [](const CheckIn& c) { return c.recordedMs; }, 422, "not the run the board watched"},
      {"played elsewhere and its check-ins sent at the end", &genuine.bytes,
       [&](const CheckIn& c) { return lastMs + c.recordedMs / 1000; }, 422,
       "slower than real time"},
  };
  for (const Case& c : cases) {
    const std::int64_t start = clock_.nowMs();
    const std::string ticket = api_->signer().issue(start);
    for (const CheckIn& checkIn : played) {
      const std::int64_t at = c.pace(checkIn);
      if (at < 0) continue;
      clock_.set(start + at);
      const ApiAnswer a = api_->call(checkInRequest(ticket, checkIn));
      ASSERT_EQ(a.status, 200u) << c.name << ": " << a.body;
    }
    clock_.set(start + lastMs + 60000);
    const ApiAnswer a = api_->call(submission(ticket, *c.sent, 1));
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
    if (*c.reason) {
      EXPECT_NE(a.body.find(c.reason), std::string::npos) << c.name << ": " << a.body;
    }
    clock_.advance(HOUR_MS / 12);
  }
}

TEST_P(CheckInTest, ACheckInIsRefusedWithoutAValidTicketOrBody) {
  const std::string ticket = api_->signer().issue(clock_.nowMs());
  const CheckIn c{60, 1.0, 1020, 0x0123456789abcdefull, 0};
  struct Row {
    const char* rule;
    unsigned status;
    std::function<void(ApiRequest&)> change;
  };
  const Row rows[] = {
      {"no ticket", 403, [](ApiRequest& r) { r.ticket.clear(); }},
      {"an altered ticket", 403, [](ApiRequest& r) { r.ticket.back() ^= 1; }},
      {"no JSON", 400, [](ApiRequest& r) { r.body = {'{', 'x'}; }},
      {"frame 0", 400,
       [](ApiRequest& r) { r.body = bytesOf(R"({"frame":0,"time":0,"recordedMs":0,"digest":"0123456789abcdef"})"); }},
      {"a digest in capitals", 400,
       [](ApiRequest& r) { r.body = bytesOf(R"({"frame":1,"time":0,"recordedMs":0,"digest":"0123456789ABCDEF"})"); }},
      {"a time past an hour", 400,
       [](ApiRequest& r) { r.body = bytesOf(R"({"frame":1,"time":4e3,"recordedMs":0,"digest":"0123456789abcdef"})"); }},
      {"a body over 1 KiB", 413, [](ApiRequest& r) { r.body.resize(CHECK_IN_MAX_BYTES + 1, ' '); }},
      {"another method", 405, [](ApiRequest& r) { r.method = "GET"; }},
  };
  for (const Row& row : rows) {
    ApiRequest r = checkInRequest(ticket, c);
    row.change(r);
    const ApiAnswer a = api_->call(std::move(r));
    EXPECT_EQ(a.status, row.status) << row.rule << ": " << a.body;
  }
  EXPECT_EQ(api_->call(checkInRequest(ticket, c)).status, 200u);
}

INSTANTIATE_TEST_SUITE_P(Databases, CheckInTest, ::testing::ValuesIn(testing::databaseKinds()), testing::kindName);

}  // namespace
}  // namespace orvalith::board
