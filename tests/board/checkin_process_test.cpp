// Two orvalith-board programs on one database, as behind a load balancer: a
// daily run checks in with both in turn, in real time, and the one it is
// sent to ranks it on the check-ins the other took too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "sim/daily.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_process.h"
#include "tests/board/checkin_fixture.h"

namespace orvalith::board {
namespace {

using testing::BoardProcess;
using testing::httpRequest;

class CheckInProcessTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvalith-checkin-process-" + std::to_string(::getpid()) + "-" + GetParam());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "dist");
    std::ofstream(folder_ / "dist" / "index.html") << "<!doctype html><title>orvalith</title>";
    database_ = testing::freshDatabase(GetParam());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A board program on the test's database, page and secret.
  std::unique_ptr<BoardProcess> start() {
    auto p = std::make_unique<BoardProcess>(std::vector<std::string>{
        "--db", database_, "--dist", (folder_ / "dist").string(), "--secret-file", (folder_ / "secret").string()});
    EXPECT_TRUE(p->listening()) << p->output();
    return p;
  }

  std::filesystem::path folder_;
  std::string database_;
};

TEST_P(CheckInProcessTest, CheckInsTakenByOneProgramCountAtTheOther) {
  const auto one = start();
  const auto other = start();
  using Clock = std::chrono::steady_clock;
  const auto ticketReply = httpRequest(one->port(), "POST", "/api/daily/ticket");
  ASSERT_EQ(ticketReply.status, 200u) << ticketReply.body;
  const std::string ticket = nlohmann::json::parse(ticketReply.body)["ticket"].get<std::string>();
  const Clock::time_point begun = Clock::now();
  const std::string day = dateKeyAt(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  // A run of a few seconds, its check-ins sent as the game sends them.
  const auto run = testing::dailyRun(day, 7, 31);
  int i = 0;
  for (const CheckIn& c : testing::checkInsOf(run.bytes)) {
    std::this_thread::sleep_until(begun + std::chrono::milliseconds(c.recordedMs));
    const unsigned short port = i++ % 2 == 0 ? one->port() : other->port();
    const auto r = httpRequest(port, "POST", "/api/daily/checkin", {{"X-Orvalith-Ticket", ticket}},
                               testing::checkInBody(c));
    ASSERT_EQ(r.status, 200u) << r.body;
  }
  ASSERT_GE(i, 2) << "check-ins at both programs";
  const CheckIn last = testing::checkInsOf(run.bytes).back();
  const auto sent = httpRequest(other->port(), "POST", "/api/daily/" + day + "/runs",
                                {{"Content-Type", "application/octet-stream"},
                                 {"X-Orvalith-Ticket", ticket},
                                 {"X-Orvalith-Name", "Balanced"},
                                 {"X-Orvalith-Player", std::string(32, 'b')}},
                                std::string(run.bytes.begin(), run.bytes.end()));
  EXPECT_EQ(sent.status, 201u) << sent.body;
  // Its run sent, the ticket takes no more check-ins, at either.
  EXPECT_EQ(httpRequest(one->port(), "POST", "/api/daily/checkin", {{"X-Orvalith-Ticket", ticket}},
                        testing::checkInBody(last))
                .status,
            409u);
}

INSTANTIATE_TEST_SUITE_P(Databases, CheckInProcessTest, ::testing::ValuesIn(testing::databaseKinds()),
                         testing::kindName);

}  // namespace
}  // namespace orvalith::board
