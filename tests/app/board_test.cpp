// The daily board in the game, on the platform's test doubles with a
// scripted server: a daily run asks for its ticket and checks in while it is
// played (across a reload too), its results send it (asking once for a
// name) and say what came of it; a run the board could not watch is said to
// be unranked; an unreachable board is said and the day's best run is sent
// later from today's board; today's board marks the player's own entry and
// plays any of its runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/board_standing.h"
#include "progress/replay_store.h"
#include "replay/replay_player.h"
#include "sim/digest.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/markup_tree.h"

namespace orvalith::testing {
namespace {

constexpr const char* BOARD = "http://127.0.0.1:8090";
constexpr const char* OK = R"({"ok":true})";

std::string ticketJson(const char* ticket) { return std::string(R"({"ticket":")") + ticket + R"(","day":"2026-01-01"})"; }

std::string entryJson(int rank, const std::string& name, const std::string& fingerprint) {
  return R"({"rank":)" + std::to_string(rank) + R"(,"name":")" + name + R"(","score":)" +
         std::to_string(5000 - rank) + R"(,"time":61.5,"kills":40,"level":5,"won":false,"hero":"brann",)" +
         R"("forge":{},"fingerprint":")" + fingerprint + R"("})";
}

std::string boardJson(const std::vector<std::string>& entries) {
  std::string out = R"({"day":"2026-01-01","entries":[)";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]}";
}

struct BoardApp : App {
  explicit BoardApp(const char* stored = nullptr, const std::map<std::string, std::string, std::less<>>& more = {})
      : App(stored, more) {}

  std::string status() const { return ui().one(".board-status").textContent(); }
  const ScriptedHttp::Sent& last() const { return http.sent.back(); }
  // Answers the oldest request still waiting.
  void reply(int status, const std::string& body = "") { http.answer(http.waiting(), status, body); }

  // Starts the daily run; a board answers its health and gives it ticket
  // (none: no board answers).
  void startDaily(const char* ticket) {
    click("daily");
    if (ticket == nullptr) {
      reply(0);
      return;
    }
    reply(200, OK);
    reply(200, ticketJson(ticket));
  }
  // Plays seconds of game time, choosing the first offer at each level-up.
  void play(double seconds) {
    const double until = app->currentRun()->t + seconds;
    while (app->currentRun()->t < until) {
      run(1000.0 / 60);
      if (app->currentRun()->paused && app->currentRun()->pendingLevels > 0) app->choose(0);
    }
  }
  // The check-ins sent so far (with the ticket they came under), answered
  // as the board would.
  std::vector<nlohmann::json> checkIns() {
    std::vector<nlohmann::json> out;
    for (std::size_t i = 0; i < http.sent.size(); ++i) {
      const ScriptedHttp::Sent& s = http.sent[i];
      if (s.line() != std::string("POST ") + BOARD + "/api/daily/checkin") continue;
      out.push_back(nlohmann::json::parse(s.request.body));
      out.back()["ticket"] = s.header("X-Orvalith-Ticket");
      http.answer(i, 200, OK);
    }
    return out;
  }
  // Plays half a second and gives up: the results show.
  void bank() {
    run(500);
    app->pauseRequest();
    click("quit");
    run(1000);
    checkIns();
  }
  std::string fingerprint() const { return ui().one(".fingerprint b").textContent(); }
  std::string stored(const char* key) const {
    const auto it = storage.items.find(key);
    return it == storage.items.end() ? "" : it->second;
  }
};

TEST(AppBoard, ADailyRunTakesATicketAndItsResultsSendItUnderANameAskedOnce) {
  BoardApp a;
  a.click("play");
  EXPECT_TRUE(a.http.sent.empty()) << "an ordinary run asks the board nothing";
  a.click("menu");

  a.click("daily");
  EXPECT_EQ(a.last().line(), std::string("GET ") + BOARD + "/api/health");
  a.reply(200, OK);
  EXPECT_EQ(a.last().line(), std::string("POST ") + BOARD + "/api/daily/ticket");
  const std::string player = a.last().header("X-Orvalith-Player");
  EXPECT_EQ(player.size(), 32u);
  EXPECT_EQ(player.find_first_not_of("0123456789abcdef"), std::string::npos) << player;
  EXPECT_EQ(a.stored(PLAYER_ID_KEY), player) << "kept beside the save";
  EXPECT_EQ(a.stored(SAVE_KEY).find(player), std::string::npos) << "never inside it";
  a.reply(200, ticketJson("T1"));
  a.bank();

  EXPECT_EQ(a.ui().one(".board-send [data-act=board-send]").textContent(), "Submit to today's board");
  a.click("board-send");
  EXPECT_EQ(a.ui().one(".board-name h2").textContent(), "Your name on the board");
  EXPECT_EQ(a.http.unanswered(), 0u) << "nothing is sent before a name is given";

  // A name is offered; a click into the field only focuses it, and keys
  // other than those that leave or press it are typed.
  EXPECT_EQ(a.ui().one("input[data-act=board-name]").attr("value"), "Player " + player.substr(0, 4));
  a.doc.typeInto("board-name", "  ");
  a.click("board-name-ok");
  EXPECT_EQ(a.ui().one(".board-name .refused").textContent(), "Type a name first.");
  a.doc.typeInto("board-name", "Zo\xC3\xAB");
  a.click("board-name-ok");
  EXPECT_NE(a.ui().one(".board-name .refused").textContent().find("only the letters A to Z"), std::string::npos);
  a.click("board-name");
  EXPECT_EQ(a.http.unanswered(), 0u);
  EXPECT_FALSE(a.app->keyDown(" ", "Space", false)) << "a space goes into the field";
  EXPECT_FALSE(a.app->keyDown("ArrowLeft", "ArrowLeft", false));
  a.doc.typeInto("board-name", "  Ann-2  ");
  EXPECT_TRUE(a.app->keyDown("Enter", "Enter", false));

  EXPECT_NE(a.stored(SAVE_KEY).find(R"("boardName":"Ann-2")"), std::string::npos) << "kept in the settings";
  const ScriptedHttp::Sent& sent = a.last();
  EXPECT_EQ(sent.line(), std::string("POST ") + BOARD + "/api/daily/2026-01-01/runs");
  EXPECT_EQ(sent.header("X-Orvalith-Ticket"), "T1");
  EXPECT_EQ(sent.header("X-Orvalith-Name"), "Ann-2");
  EXPECT_EQ(sent.header("X-Orvalith-Player"), player);
  EXPECT_EQ(sent.request.body, std::vector<std::uint8_t>(a.app->lastReplay().begin(), a.app->lastReplay().end()));
  EXPECT_EQ(a.status(), "Sending your run to today's board\u2026");

  a.reply(201, R"({"rank":3,"score":1234,"fingerprint":")" + a.fingerprint() + R"(","best":true})");
  EXPECT_EQ(a.status(), "Rank #3 on today's board, with a score of 1,234.");
  EXPECT_TRUE(a.ui().all("[data-act=board-send]").empty());

  // The next daily run has its own ticket, and the name is not asked again.
  a.click("daily");
  a.reply(200, OK);
  a.reply(200, ticketJson("T2"));
  a.bank();
  a.click("board-send");
  EXPECT_EQ(a.last().header("X-Orvalith-Ticket"), "T2");
  EXPECT_EQ(a.last().header("X-Orvalith-Name"), "Ann-2");
  a.reply(201, R"({"rank":3,"score":1234,"fingerprint":"0000-0001","best":false})");
  EXPECT_EQ(a.status(), "The board took it. Your better run of today stays on the board at rank #3.");

  // The settings show the name and change it.
  a.click("menu");
  a.click("settings");
  EXPECT_EQ(a.ui().one("[data-act=board-rename]").textContent(), "Name on the daily board: Ann-2");
  a.click("board-rename");
  EXPECT_EQ(a.ui().one("input[data-act=board-name]").attr("value"), "Ann-2");
  a.doc.typeInto("board-name", "Bo");
  a.click("board-name-ok");
  EXPECT_EQ(a.ui().one("[data-act=board-rename]").textContent(), "Name on the daily board: Bo");
  EXPECT_NE(a.stored(SAVE_KEY).find(R"("boardName":"Bo")"), std::string::npos);
}

TEST(AppBoard, ADailyRunChecksInAsItIsPlayedAndItsReplayPassesEveryCheckInAcrossAReload) {
  BoardApp a(R"({"settings":{"boardName":"Ann"}})");
  a.startDaily("T1");
  a.play(11);
  a.app->pauseRequest();
  a.run(30000);  // a long pause
  a.click("resume");
  a.play(5);
  std::vector<nlohmann::json> sent = a.checkIns();
  ASSERT_EQ(sent.size(), 3u) << "every five seconds of play";
  EXPECT_GE(sent[2]["recordedMs"].get<double>() - sent[1]["recordedMs"].get<double>(), 30000) << "pauses included";
  EXPECT_LE(sent[2]["recordedMs"].get<double>(), a.now);
  a.app->visibilityHidden();  // a reload hides the page first

  // The page again, a moment later: the run resumes with its ticket and
  // its time, and goes on checking in.
  BoardApp b(nullptr, a.storage.items);
  b.click("resume-run");
  b.timers.advance(100);
  ASSERT_NE(b.app->currentRun(), nullptr);
  b.click("resume");
  b.play(6);
  b.app->pauseRequest();
  b.click("quit");
  b.run(1000);
  for (const nlohmann::json& c : b.checkIns()) sent.push_back(c);
  ASSERT_EQ(sent.size(), 5u) << "one more five seconds on, and the end";
  EXPECT_EQ(b.http.sent.size(), 2u) << "no new ticket";
  EXPECT_GT(sent[3]["recordedMs"].get<double>(), sent[2]["recordedMs"].get<double>());
  for (const nlohmann::json& c : sent) EXPECT_EQ(c["ticket"], "T1");

  // What the board checks: the banked replay passes each check-in's digest
  // at its frame and time.
  Replay replay;
  std::string error;
  ASSERT_TRUE(decodeReplay(b.app->lastReplay(), replay, error)) << error;
  ReplayPlayer player(replay);
  std::size_t passed = 0;
  while (!player.done() && passed < sent.size()) {
    player.playFrame();
    if (player.framesPlayed() != sent[passed]["frame"].get<std::uint64_t>()) continue;
    EXPECT_EQ(player.run().t, sent[passed]["time"].get<double>()) << passed;
    EXPECT_EQ(digestHex(digest(player.run())), sent[passed]["digest"]) << passed;
    ++passed;
  }
  EXPECT_EQ(passed, sent.size());
  EXPECT_TRUE(b.app->currentRun()->over);
  EXPECT_EQ(sent.back()["time"].get<double>(), b.app->currentRun()->t) << "the end";
}

TEST(AppBoard, TheBoardsReasonIsShownAndABusyBoardCanBeTriedAgain) {
  BoardApp a(R"({"settings":{"boardName":"Ann"}})");
  a.startDaily("T1");
  a.bank();
  a.click("board-send");
  a.reply(422, R"({"error":"the replay does not reach the state it recorded"})");
  EXPECT_EQ(a.status(), "The board did not take this run: the replay does not reach the state it recorded.");
  EXPECT_TRUE(a.ui().all("[data-act=board-send]").empty()) << "sending it again would be refused again";

  a.startDaily("T2");
  a.bank();
  a.click("board-send");
  a.reply(503, R"({"error":"the board is busy; try again shortly"})");
  EXPECT_EQ(a.status(), "The board did not take this run: the board is busy; try again shortly.");
  a.click("board-send");
  EXPECT_EQ(a.last().header("X-Orvalith-Ticket"), "T2");
}

TEST(AppBoard, ARunTheBoardCouldNotWatchIsSaidToBeUnrankedAndIsNotOffered) {
  BoardApp a(R"({"settings":{"boardName":"Ann"}})");
  a.click("daily");
  // A static web host answers every path with its page.
  a.reply(200, "<!doctype html><title>orvalith</title>");
  EXPECT_EQ(a.http.sent.size(), 1u) << "no ticket is asked of a host without a board";
  a.play(6);
  a.bank();
  EXPECT_EQ(a.http.sent.size(), 1u) << "no check-in without a ticket";
  EXPECT_EQ(a.status(),
            "Not ranked: the board couldn't be reached when this run started, so it couldn't watch it being played. "
            "The run is still yours to watch and export.");
  EXPECT_TRUE(a.ui().all("[data-act=board-send]").empty());
  EXPECT_FALSE(a.ui().all("[data-act=export-replay]").empty());

  // The board is back: today's board does not offer that run either.
  a.click("menu");
  a.click("board");
  a.reply(200, boardJson({entryJson(1, "Bo", "1111-1111")}));
  EXPECT_TRUE(a.ui().all("[data-act=board-send-kept]").empty());
}

TEST(AppBoard, AWitnessedRunTheBoardCouldNotTakeIsSentLaterFromTodaysBoardWithItsTicket) {
  BoardApp a(R"({"settings":{"boardName":"Ann"}})");
  a.startDaily("T1");
  a.bank();
  const std::string fingerprint = a.fingerprint();
  a.click("board-send");
  a.reply(0);
  EXPECT_EQ(a.status(), "Today's board can't be reached right now. Your run is kept, so you can send it later.");
  a.click("board-send");
  EXPECT_EQ(a.last().header("X-Orvalith-Ticket"), "T1") << "tried again";
  a.reply(0);

  // A reload later, the board is back: today's board offers the kept run.
  a.click("menu");
  a.app = std::make_unique<AppController>(a.platform, std::make_unique<MusicSynth>(), std::make_unique<FixedClock>());
  a.app->resize(1280, 800, 1);
  a.app->start();
  a.click("board");
  EXPECT_EQ(a.last().line(), std::string("GET ") + BOARD + "/api/daily/2026-01-01/board?limit=200");
  a.reply(200, boardJson({entryJson(1, "Bo", "1111-1111")}));
  EXPECT_EQ(a.ui().one("[data-act=board-send-kept]").textContent(), "Send your best run of today");
  a.click("board-send-kept");
  EXPECT_EQ(a.last().header("X-Orvalith-Ticket"), "T1");
  const std::optional<ReplayBytes> kept = ReplayStore(a.storage).daily("2026-01-01");
  ASSERT_TRUE(kept);
  EXPECT_EQ(a.last().request.body, *kept);
  a.reply(201, R"({"rank":2,"score":61,"fingerprint":")" + fingerprint + R"(","best":true})");
  EXPECT_EQ(a.status(), "Rank #2 on today's board, with a score of 61.");
  // The board is read again, now with the player's run on it.
  a.reply(200, boardJson({entryJson(1, "Bo", "1111-1111"), entryJson(2, "Ann", fingerprint)}));
  EXPECT_EQ(a.ui().one(".board-row.mine .who b").textContent(), "Ann");
  EXPECT_TRUE(a.ui().all("[data-act=board-send-kept]").empty());
}

TEST(AppBoard, TodaysBoardShowsTheTopTwentyWithTheOwnEntryBelowAndPlaysARunToItsFingerprint) {
  BoardApp a(R"({"settings":{"boardName":"Ann"}})");
  a.startDaily(nullptr);
  a.bank();
  const std::vector<std::uint8_t> replay(a.app->lastReplay().begin(), a.app->lastReplay().end());
  const std::string fingerprint = a.fingerprint();
  BoardStanding standing = loadBoardStanding(a.storage);
  standing.at("2026-01-01").entry = "AAAA-0023";
  storeBoardStanding(a.storage, standing);

  a.click("board");
  std::vector<std::string> entries;
  for (int rank = 1; rank <= 25; ++rank) {
    char fp[10];
    std::snprintf(fp, sizeof fp, "AAAA-%04d", rank);
    entries.push_back(entryJson(rank, rank == 7 ? "<b>&" : "P" + std::to_string(rank), fp));
  }
  a.reply(200, boardJson(entries));
  const Node ui = a.ui();
  EXPECT_EQ(ui.one(".board-screen h2").textContent(), "Today's board");
  EXPECT_EQ(ui.one(".board-screen .sub").textContent(), "Daily run of 2026-01-01 \u00b7 Brann");
  const std::vector<const Node*> rows = ui.all(".board-row");
  ASSERT_EQ(rows.size(), 21u) << "the top 20, then the player's own";
  EXPECT_EQ(rows[6]->one(".who b").textContent(), "<b>&") << "names are shown as written";
  EXPECT_EQ(ui.all(".board-gap").size(), 1u);
  EXPECT_TRUE(rows[20]->hasClass("mine"));
  EXPECT_EQ(rows[20]->one(".rank").textContent(), "#23");
  EXPECT_EQ(ui.all(".board-row.mine").size(), 1u);
  EXPECT_EQ(ui.all("[data-act=board-watch]").size(), 21u);

  a.click("board-watch", "AAAA-0002");
  EXPECT_EQ(a.last().line(), std::string("GET ") + BOARD + "/api/daily/2026-01-01/runs/AAAA-0002");
  EXPECT_EQ(a.ui().one(".board-notice").textContent(), "Loading that run\u2026");
  a.http.answer(a.http.waiting(), 200, replay);
  ASSERT_TRUE(a.app->watchingReplay());
  a.run(3000);
  const Node end = a.ui();
  EXPECT_EQ(end.one(".replay-end .fingerprint b").textContent(), fingerprint);
  EXPECT_EQ(end.one(".replay-end .sub.small").textContent(), "It matches the run as it was played.");
  a.click("replay-leave");
  EXPECT_EQ(a.ui().all(".board-row").size(), 21u) << "back on the board";

  a.click("board-watch", "AAAA-0003");
  a.reply(404, R"({"error":"no such run on the day's board"})");
  EXPECT_EQ(a.ui().one(".board-notice").textContent(), "That run could not be loaded: no such run on the day's board.");
}

TEST(AppBoard, TheDesktopProgramAsksTheMakersSiteAndAnUnreachableBoardIsSaid) {
  BoardApp a;
  a.http.origin = "orvalith://app";
  a.click("board");
  EXPECT_EQ(a.last().line(), "GET https://quorla.com/api/daily/2026-01-01/board?limit=200");
  a.reply(0);
  EXPECT_EQ(a.status(), "The board can't be reached right now.");
  a.click("board-refresh");
  EXPECT_EQ(a.http.sent.size(), 2u);
  a.click("menu");
  a.click("daily");
  EXPECT_EQ(a.last().line(), "GET https://quorla.com/api/health");
}

}  // namespace
}  // namespace orvalith::testing
