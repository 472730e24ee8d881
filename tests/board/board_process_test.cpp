// The whole program on each database: the page and the API on one origin
// over real sockets, the limits of the HTTP layer, a server killed during a
// submission and started again on the same database, and start-up refusals.
#include "tests/board/board_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "sim/daily.h"
#include "sim/digest.h"
#include "tests/board/board_fixture.h"

namespace orvalith::board {
namespace {

using Json = nlohmann::json;
using testing::BoardProcess;
using testing::HttpReply;
using testing::httpRequest;

// Real time in milliseconds since the Unix epoch, from the system clock. The program runs as a
// separate process and cannot share a hand-moved clock, so today_ and the runs recorded for it are
// taken from real time.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each test runs once per database kind from databaseKinds(), with its own temporary folder
// holding the page, and a database nothing has used yet.
class BoardProcessTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The folder's name holds the pid and the kind, so the SQLite and PostgreSQL runs of a test
  // never share it. A leftover folder of that name is removed first. index.html is written because
  // the program refuses to start without it. today_ is fixed here, so every submission and board
  // read in one test names the same day.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvalith-board-process-" + std::to_string(::getpid()) + "-" + GetParam());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "dist");
    std::ofstream(folder_ / "dist" / "index.html") << "<!doctype html><title>orvalith</title>";
    database_ = testing::freshDatabase(GetParam());
    today_ = dateKeyAt(nowMs());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The server on this test's database, page and secret. Runs may come as
  // fast as the test sends them, unwitnessed: they are recorded, not played.
  std::unique_ptr<BoardProcess> start(std::vector<std::string> more = {}) {
    // Every start in a test gets the same database, page and secret-file path, so a restart serves
    // what the first server stored. BoardProcess adds --port 0, so each start listens on a new
    // free port, and two servers can run at once. --allow-origin names the one foreign origin
    // whose CORS requests are answered.
    std::vector<std::string> args{"--db", database_, "--dist", (folder_ / "dist").string(), "--secret-file",
                                  (folder_ / "secret").string(), "--no-witness", "--allow-origin", "orvalith://app"};
    args.insert(args.end(), more.begin(), more.end());
    auto p = std::make_unique<BoardProcess>(args);
    // EXPECT rather than ASSERT, because this helper returns a value. A server that ended is still
    // handed back, and its output is shown.
    EXPECT_TRUE(p->listening()) << p->output();
    // current_ is the last server started and is not owned; ticket() prints its log when a ticket
    // is refused.
    current_ = p.get();
    return p;
  }

  std::string ticket(unsigned short port) {
    // On failure the test is marked failed, but "" is returned, so a caller's submission still
    // goes out with an empty ticket.
    const HttpReply r = httpRequest(port, "POST", "/api/daily/ticket");
    EXPECT_EQ(r.status, 200u) << r.body << r.error << (current_ ? current_->output() : "");
    return r.status == 200 ? Json::parse(r.body)["ticket"].get<std::string>() : std::string();
  }

  HttpReply submit(unsigned short port, const std::vector<std::uint8_t>& replay, const std::string& player,
                   std::string withTicket = {}) {
    // An empty withTicket fetches a fresh ticket from the same server. Callers pass one only to
    // reuse it, as the two-server test does.
    if (withTicket.empty()) withTicket = ticket(port);
    return httpRequest(port, "POST", "/api/daily/" + today_ + "/runs",
                       {{"Content-Type", "application/octet-stream"},
                        {"X-Orvalith-Ticket", withTicket},
                        {"X-Orvalith-Name", "Tester"},
                        {"X-Orvalith-Player", player}},
                       std::string(replay.begin(), replay.end()));
  }

  std::string board(unsigned short port) {
    // limit=200 keeps every entry these tests make on one page. The raw body is returned so two
    // boards can be compared as text.
    const HttpReply r = httpRequest(port, "GET", "/api/daily/" + today_ + "/board?limit=200");
    EXPECT_EQ(r.status, 200u);
    return r.body;
  }

  BoardProcess* current_ = nullptr;
  std::filesystem::path folder_;
  std::string database_;
  std::string today_;
};

TEST_P(BoardProcessTest, ServesThePageAndTheApiOnOneOriginWithinItsLimits) {
  const auto server = start();
  const unsigned short port = server->port();

  // /some/where is no file in dist, yet the page comes back: paths outside /api are answered with
  // index.html.
  HttpReply page = httpRequest(port, "GET", "/some/where");
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(page.body, "<!doctype html><title>orvalith</title>");
  EXPECT_NE(page.headers["Content-Security-Policy"].find("default-src 'self'"), std::string::npos);
  // HEAD gives the Content-Length of the GET body without sending the body.
  EXPECT_EQ(httpRequest(port, "HEAD", "/").headers["Content-Length"], std::to_string(page.body.size()));
  EXPECT_EQ(httpRequest(port, "DELETE", "/").status, 405u);

  const auto run = testing::dailyRun(today_, 15);
  // A 32-character player id, the same shape used throughout these tests.
  HttpReply submitted = submit(port, run.bytes, std::string(32, 'c'));
  ASSERT_EQ(submitted.status, 201u) << submitted.body;
  EXPECT_EQ(submitted.headers["Content-Type"], "application/json");
  const std::string fingerprint = Json::parse(submitted.body)["fingerprint"];
  // The server's fingerprint must match the one computed here from the run's own digest.
  EXPECT_EQ(fingerprint, runFingerprint(run.digest));
  EXPECT_EQ(Json::parse(board(port))["entries"][0]["name"], "Tester");
  const HttpReply replay = httpRequest(port, "GET", "/api/daily/" + today_ + "/runs/" + fingerprint);
  // The stored replay comes back byte for byte.
  EXPECT_EQ(replay.body, std::string(run.bytes.begin(), run.bytes.end()));

  // The limits of the HTTP layer.
  const HttpReply large = httpRequest(port, "POST", "/api/daily/" + today_ + "/runs",
                                      {{"Content-Type", "application/octet-stream"}}, std::string((1 << 20) + 1, 'x'));
  // The body is (1 << 20) + 1 = 1048577 bytes, one past 1 MiB, and is sent without a ticket. A 413
  // rather than a ticket error shows that size is checked first.
  EXPECT_EQ(large.status, 413u);
  // A single 9000-byte header value is refused with 431.
  EXPECT_EQ(httpRequest(port, "GET", "/api/health", {{"X-Big", std::string(9000, 'a')}}).status, 431u);
  const HttpReply busy503 = httpRequest(port, "GET", "/api/nothing");
  EXPECT_EQ(busy503.status, 404u);
  // An unknown path under /api gets a JSON 404, not the page.
  EXPECT_EQ(busy503.body, R"({"error":"no such API"})");

  // Another origin's page (the desktop program's) may call the API.
  HttpReply preflight = httpRequest(port, "OPTIONS", "/api/daily/ticket", {{"Origin", "orvalith://app"}});
  // The preflight is answered 204 and must allow the custom ticket header.
  EXPECT_EQ(preflight.status, 204u);
  EXPECT_NE(preflight.headers["Access-Control-Allow-Headers"].find("X-Orvalith-Ticket"), std::string::npos);
  EXPECT_EQ(
      httpRequest(port, "GET", "/api/health", {{"Origin", "orvalith://app"}}).headers["Access-Control-Allow-Origin"],
      "orvalith://app");
  // An origin not named by --allow-origin gets no CORS header at all.
  EXPECT_EQ(httpRequest(port, "GET", "/api/health", {{"Origin", "https://elsewhere.example"}})
                .headers.count("Access-Control-Allow-Origin"),
            0u);

  // One line per request, and never a ticket.
  const std::string log = server->output();
  // Each request is logged as method, path and status followed by a space, which is what this
  // search and the 503 search below rely on.
  EXPECT_NE(log.find("POST /api/daily/" + today_ + "/runs 201 "), std::string::npos) << log;
  EXPECT_EQ(log.find("v1."), std::string::npos) << log;
}

TEST_P(BoardProcessTest, AServerKilledDuringSubmissionsKeepsOnlyWholeEntriesAndARestartServesTheSameBoard) {
  auto server = start();
  // One entry is on the board before the kill, hence the 1 + kept count at the end.
  ASSERT_EQ(submit(server->port(), testing::dailyRun(today_, 15, 1).bytes, std::string(32, 'a')).status, 201u);

  // Six long runs at once; the server is killed as the first is answered,
  // with the others queued, in verification or being kept (two workers).
  std::vector<orvalith::testing::RecordedRun> runs;
  std::vector<std::future<HttpReply>> answers;
  // Variants 10 to 15 give six different 240-second runs and six distinct fingerprints. Their
  // length keeps the server busy while the kill comes.
  for (int i = 0; i < 6; ++i) runs.push_back(testing::dailyRun(today_, 240, 10 + static_cast<std::uint32_t>(i)));
  for (int i = 0; i < 6; ++i) {
    // Each sender has its own player id: 31 'c's and a digit, 32 characters. runs is captured by
    // reference and is not changed after this point.
    answers.push_back(std::async(std::launch::async, [&, i, port = server->port()] {
      return submit(port, runs[static_cast<std::size_t>(i)].bytes, std::string(31, 'c') + std::to_string(i));
    }));
  }
  const auto ready = [](std::future<HttpReply>& a) {
    return a.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
  };
  // Polls every 200 µs until any answer has arrived, then kills with SIGKILL and reaps the
  // program.
  while (std::none_of(answers.begin(), answers.end(), ready))
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  server->kill9();
  std::vector<bool> answered;
  // Connections cut by the kill come back with status 0, since httpRequest gives no status when
  // the read fails.
  for (auto& a : answers) answered.push_back(a.get().status == 201);
  // If every run had been answered, the kill would have come too late to test anything.
  EXPECT_NE(std::count(answered.begin(), answered.end(), false), 0) << "the kill came after every answer";

  // The new server is started before the killed one is released. The old one is already reaped, so
  // its destructor sends no signal.
  server = start();
  const std::string after = board(server->port());
  const Json entries = Json::parse(after)["entries"];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string fingerprint = runFingerprint(runs[i].digest);
    const HttpReply replay = httpRequest(server->port(), "GET", "/api/daily/" + today_ + "/runs/" + fingerprint);
    const bool listed = after.find(fingerprint) != std::string::npos;
    // Each run is on the board whole (with its replay) or not at all, and
    // every answered run is there.
    EXPECT_EQ(listed, replay.status == 200) << i;
    if (replay.status == 200) {
      EXPECT_EQ(replay.body, std::string(runs[i].bytes.begin(), runs[i].bytes.end())) << i;
    }
    if (answered[i]) {
      EXPECT_TRUE(listed) << i;
    }
    kept += listed;
  }
  // No entry other than the first run and the kept runs appears.
  EXPECT_EQ(entries.size(), 1 + kept);

  // reset sends SIGTERM and waits, so this restart follows an orderly stop rather than a kill.
  server.reset();
  server = start();
  EXPECT_EQ(board(server->port()), after) << "a restart serves the same board";
}

// Both servers share one database and one ticket for each round, and submit different runs for the
// same player at the same moment.
TEST_P(BoardProcessTest, TwoServersOnOneDatabaseRankATicketUsedAtBothAtOnceOnce) {
  const auto one = start();
  const auto two = start();
  const std::string player(32, 'd');
  const auto runA = testing::dailyRun(today_, 120, 1);
  const auto runB = testing::dailyRun(today_, 120, 2);
  for (int round = 0; round < 3; ++round) {
    const std::string shared = ticket(one->port());
    // shared and both runs are captured by reference. They stay valid because both futures are
    // read before the round ends.
    auto a = std::async(std::launch::async, [&] { return submit(one->port(), runA.bytes, player, shared); });
    auto b = std::async(std::launch::async, [&] { return submit(two->port(), runB.bytes, player, shared); });
    const HttpReply ra = a.get();
    const HttpReply rb = b.get();
    // Exactly one submission wins. The other is refused with 409 or 503.
    EXPECT_EQ((ra.status == 201) + (rb.status == 201), 1)
        << round << ": " << ra.status << ra.body << " / " << rb.status << rb.body;
    for (const HttpReply* r : {&ra, &rb}) {
      if (r->status != 201) {
        EXPECT_TRUE(r->status == 409 || r->status == 503) << r->status << r->body;
      }
    }
  }
  // Three accepted runs by one player leave a single entry.
  EXPECT_EQ(Json::parse(board(one->port()))["entries"].size(), 1u);
}

TEST_P(BoardProcessTest, AnOperatorRemovesAnEntryAndBlocksAPlayerWithTheProgramsCommands) {
  const auto server = start();
  const unsigned short port = server->port();
  const std::string cheat(32, 'e');
  const std::string bot(32, 'f');
  const auto cheatRun = testing::dailyRun(today_, 20, 1);
  ASSERT_EQ(submit(port, cheatRun.bytes, cheat).status, 201u);
  ASSERT_EQ(submit(port, testing::dailyRun(today_, 15, 2).bytes, bot).status, 201u);
  const std::string fingerprint = runFingerprint(cheatRun.digest);

  // runBoardCommand runs the program as a command on the same database while the server keeps
  // running.
  auto [status, out] = testing::runBoardCommand(
      {"remove-entry", "--db", database_, "--day", today_, "--fingerprint", fingerprint, "--reason", "a modded client"});
  EXPECT_EQ(status, 0) << out;
  // The board is read again within a second of a change elsewhere.
  Json entries;
  // Polls with no limit until the server's board shows the removal. The removed entry stays listed
  // first, without a rank, and the next entry becomes rank 1.
  do {
    entries = Json::parse(board(port))["entries"];
  } while (!entries[0].contains("removed"));
  EXPECT_EQ(entries[0]["removed"], "a modded client");
  EXPECT_EQ(entries[0]["fingerprint"], fingerprint);
  EXPECT_FALSE(entries[0].contains("rank"));
  EXPECT_EQ(entries[1]["rank"], 1);
  const HttpReply replay = httpRequest(port, "GET", "/api/daily/" + today_ + "/runs/" + fingerprint);
  // A removed run's replay is answered 410, and the body gives the reason.
  EXPECT_EQ(replay.status, 410u);
  EXPECT_NE(replay.body.find("a modded client"), std::string::npos) << replay.body;
  // A new run by the removed player is refused with 403 and the removal reason.
  HttpReply again = submit(port, testing::dailyRun(today_, 25, 3).bytes, cheat);
  EXPECT_EQ(again.status, 403u);
  EXPECT_NE(again.body.find("removed: a modded client"), std::string::npos) << again.body;

  std::tie(status, out) = testing::runBoardCommand({"block-player", "--db", database_, "--player", bot, "--reason", "bot"});
  EXPECT_EQ(status, 0) << out;
  // Blocking the player also removed that player's one entry.
  EXPECT_NE(out.find("1 entries removed"), std::string::npos) << out;
  again = submit(port, testing::dailyRun(today_, 25, 4).bytes, bot);
  EXPECT_EQ(again.status, 403u);
  EXPECT_NE(again.body.find("this player is blocked: bot"), std::string::npos) << again.body;

  // Exit status 1 for a well-formed command that fails: no entry has fingerprint 0000-0000. Exit
  // status 2 for a missing --fingerprint, a player "me" unlike the 32-character ids, a URL that is
  // neither sqlite nor postgresql, and an unknown option.
  const std::pair<std::vector<std::string>, int> wrong[] = {
      {{"remove-entry", "--db", database_, "--day", today_, "--fingerprint", "0000-0000", "--reason", "x"}, 1},
      {{"remove-entry", "--db", database_, "--day", today_, "--reason", "x"}, 2},
      {{"block-player", "--db", database_, "--player", "me", "--reason", "x"}, 2},
      {{"block-player", "--db", "mysql://x", "--player", bot, "--reason", "x"}, 2},
      {{"block-player", "--db", database_, "--player", bot, "--reason", "x", "--force", "1"}, 2},
  };
  for (const auto& [args, expected] : wrong) {
    std::tie(status, out) = testing::runBoardCommand(args);
    EXPECT_EQ(status, expected) << out;
  }
}

// Each instance is named by its kind. The PostgreSQL runs exist only when ORVALITH_TEST_POSTGRES
// names a server.
INSTANTIATE_TEST_SUITE_P(Databases, BoardProcessTest, ::testing::ValuesIn(testing::databaseKinds()), testing::kindName);

TEST(BoardProgram, HttpRulesHeadAndReadinessAndEachAddressesShareOfConnections) {
  const auto folder = std::filesystem::temp_directory_path() / ("orvalith-board-http-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "dist");
  std::ofstream(folder / "dist" / "index.html") << "<p>";
  // A server with no --allow-origin, allowing each address at most 3 connections.
  BoardProcess server({"--dist", (folder / "dist").string(), "--secret-file", (folder / "secret").string(), "--db",
                       "sqlite:" + (folder / "b.sqlite").string(), "--max-connections-per-address", "3",
                       "--no-witness"});
  ASSERT_TRUE(server.listening()) << server.output();
  // The secret file did not exist, so the program says it made a new one.
  EXPECT_NE(server.output().find("made a new one"), std::string::npos) << "a new secret is said";
  const unsigned short port = server.port();

  // Any Transfer-Encoding that is not chunked alone, and an HTTP/1.1 request without Host, get a
  // 400 that gives the reason and closes the connection.
  const std::pair<const char*, const char*> refused[] = {
      {"POST /api/daily/ticket HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\n", "only Transfer-Encoding"},
      {"POST /api/daily/ticket HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
       "only Transfer-Encoding"},
      {"GET /api/health HTTP/1.1\r\n\r\n", "needs a Host"},
  };
  for (const auto& [request, reason] : refused) {
    const std::string answer = testing::rawExchange(port, request);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << request << answer;
    EXPECT_NE(answer.find(reason), std::string::npos) << request << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << request << answer;
  }
  // HTTP/1.0 needs no Host and is answered in 1.0. rawExchange returns "" unless the server closes
  // within 10 s, so this also shows that the server closes the 1.0 connection after answering.
  EXPECT_TRUE(testing::rawExchange(port, "GET /api/health HTTP/1.0\r\n\r\n").starts_with("HTTP/1.0 200"));
  // The coding name is accepted as "Chunked", and the lone zero chunk is an empty body.
  // Connection: close makes the server hang up so rawExchange returns.
  EXPECT_TRUE(testing::rawExchange(port, "POST /api/daily/ticket HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: "
                                         "Chunked\r\nConnection: close\r\n\r\n0\r\n\r\n")
                  .starts_with("HTTP/1.1 200"));

  const HttpReply get = httpRequest(port, "GET", "/api/health");
  HttpReply head = httpRequest(port, "HEAD", "/api/health");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.headers["Content-Length"], std::to_string(get.body.size()));
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(httpRequest(port, "GET", "/api/ready").body, R"({"ready":true})");

  // A client that sends a long run and leaves: its verification is dropped
  // (answered 503 to nobody), and its ticket then takes the same file.
  const std::string day = dateKeyAt(nowMs());
  const auto longRun = testing::dailyRun(day, 240, 3);
  const std::string ticket = Json::parse(httpRequest(port, "POST", "/api/daily/ticket").body)["ticket"];
  // Built by hand so that every byte is written and the socket is closed at the end of the block,
  // before any answer is read.
  std::string sent = "POST /api/daily/" + day + "/runs HTTP/1.1\r\nHost: a\r\n"
                     "Content-Type: application/octet-stream\r\nX-Orvalith-Ticket: " + ticket +
                     "\r\nX-Orvalith-Name: Gone\r\nX-Orvalith-Player: " + std::string(32, '9') +
                     "\r\nContent-Length: " + std::to_string(longRun.bytes.size()) + "\r\n\r\n";
  sent.append(longRun.bytes.begin(), longRun.bytes.end());
  {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket gone(io);
    gone.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    boost::asio::write(gone, boost::asio::buffer(sent));
  }
  while (server.output().find("/runs 503 ") == std::string::npos) std::this_thread::yield();
  const HttpReply again = httpRequest(port, "POST", "/api/daily/" + day + "/runs",
                                      {{"Content-Type", "application/octet-stream"},
                                       {"X-Orvalith-Ticket", ticket},
                                       {"X-Orvalith-Name", "Back"},
                                       {"X-Orvalith-Player", std::string(32, '9')}},
                                      std::string(longRun.bytes.begin(), longRun.bytes.end()));
  // The same ticket is accepted afterwards, so the dropped run did not use it up.
  EXPECT_EQ(again.status, 201u) << again.body;

  // Three idle connections from one address hold its share; a fourth is
  // closed at once, while another address is served.
  boost::asio::io_context io;
  // Three connections that never send a request.
  std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<boost::asio::ip::tcp::socket>(io));
    held.back()->connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  HttpReply over;
  // Early requests can still be served before the listener has taken the three. Status 0 means the
  // connection was closed without an answer.
  do {
    over = httpRequest(port, "GET", "/api/health");
  } while (over.status == 200);  // until the listener has taken the three
  EXPECT_EQ(over.status, 0u) << over.body;
  // Another loopback address has its own share and is served.
  EXPECT_EQ(httpRequest(port, "GET", "/api/health", {}, {}, "127.0.0.2").status, 200u);
  held.clear();
  // Loops until the closed sockets free the share.
  do {
    over = httpRequest(port, "GET", "/api/health");
  } while (over.status != 200);  // until the three are closed
  std::filesystem::remove_all(folder);
}

TEST(BoardProgram, RefusesToStartWithoutItsPageOrWithABadDatabase) {
  const auto folder = std::filesystem::temp_directory_path() / ("orvalith-board-start-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "dist");
  const std::string secret = (folder / "secret").string();
  {
    // Each of these servers ends by itself, so exitStatus() returns once it is gone. The first
    // fails because dist holds no page.
    BoardProcess p({"--dist", (folder / "dist").string(), "--secret-file", secret, "--db",
                    "sqlite:" + (folder / "b.sqlite").string()});
    EXPECT_EQ(p.exitStatus(), 1);
    EXPECT_NE(p.output().find("holds no index.html"), std::string::npos) << p.output();
  }
  // The page is added so that the next start fails only on --db.
  std::ofstream(folder / "dist" / "index.html") << "<p>";
  {
    BoardProcess p({"--dist", (folder / "dist").string(), "--secret-file", secret, "--db", "mysql://x"});
    EXPECT_EQ(p.exitStatus(), 1);
    EXPECT_NE(p.output().find("--db takes sqlite:PATH or postgresql://"), std::string::npos) << p.output();
  }
  {
    BoardProcess p({"--frobnicate"});
    // An unknown option exits with 2, while a bad setting exits with 1.
    EXPECT_EQ(p.exitStatus(), 2);
    EXPECT_NE(p.output().find("unknown option --frobnicate"), std::string::npos) << p.output();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvalith::board
