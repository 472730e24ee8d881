// The board's answers as the game reads them: what each kind of answer to a
// submission comes to, which board answers are taken, and what is kept of
// the board beside the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/memory_storage.h"
#include "progress/board_protocol.h"
#include "progress/board_standing.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith {
namespace {

// Builds an answer from a status and a body text, copying the characters into the byte body.
HttpAnswer answer(int status, std::string_view body) {
  HttpAnswer a;
  a.status = status;
  a.body.assign(body.begin(), body.end());
  return a;
}

// A 201 with a well-typed rank, score, fingerprint and best flag is Ranked. A JSON error with a
// non-empty message is Refused, and retry is set for 429 and 503 but not for 422 or 409. Anything
// not shaped as the board's JSON is Unreachable with retry and no reason. That covers status 0, an
// empty or HTML body, a rank given as a string, a negative rank and an empty error.
TEST(BoardProtocol, EveryAnswerToASubmissionIsRankedRefusedOrNoBoard) {
  using Kind = SendOutcome::Kind;
  struct Case {
    int status;
    const char* body;
    Kind kind;
    bool retry;
    const char* reason;
  };
  const Case cases[] = {
      {201, R"({"rank":4,"score":1234,"fingerprint":"3F9A-0C21","best":true})", Kind::Ranked, false, ""},
      {422, R"({"error":"the ticket is for another day"})", Kind::Refused, false, "the ticket is for another day"},
      {409, R"({"error":"the ticket was already used"})", Kind::Refused, false, "the ticket was already used"},
      {429, R"({"error":"too many requests; try again later"})", Kind::Refused, true,
       "too many requests; try again later"},
      {503, R"({"error":"the board is busy; try again shortly"})", Kind::Refused, true,
       "the board is busy; try again shortly"},
      // Not the board's JSON: a static host, a proxy, a lost connection.
      {0, "", Kind::Unreachable, true, ""},
      {405, "", Kind::Unreachable, true, ""},
      {404, "<html>Not Found</html>", Kind::Unreachable, true, ""},
      {200, "<!doctype html>", Kind::Unreachable, true, ""},
      {201, R"({"rank":"4","score":1,"fingerprint":"x","best":true})", Kind::Unreachable, true, ""},
      {201, R"({"rank":-1,"score":1,"fingerprint":"x","best":true})", Kind::Unreachable, true, ""},
      {500, R"({"error":""})", Kind::Unreachable, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    const SendOutcome o = sendOutcomeOf(answer(c.status, c.body));
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.retry, c.retry);
    EXPECT_EQ(o.reason, c.reason);
  }
  // Decodes the first case again to check the values a Ranked outcome carries.
  const SendOutcome ranked = sendOutcomeOf(answer(201, cases[0].body));
  EXPECT_EQ(ranked.rank, 4);
  EXPECT_EQ(ranked.score, 1234);
  EXPECT_EQ(ranked.fingerprint, "3F9A-0C21");
  EXPECT_TRUE(ranked.best);
}

// The board's day must equal the day asked for. An entry with a mistyped field (a name of 7) is
// left out while the good entry is kept, so one bad entry does not void the board.
TEST(BoardProtocol, ABoardIsReadOnlyForItsOwnDayAndAnEntryItCannotReadIsLeftOut) {
  const std::string good =
      R"({"rank":1,"name":"Ann","score":4901,"time":700.4,"kills":1500,"level":31,"won":true,"hero":"brann",)"
      R"("forge":{"power":2},"fingerprint":"3F9A-0C21"})";
  const std::string body = R"({"day":"2026-01-01","entries":[)" + good + R"(,{"rank":2,"name":7}]})";
  const std::optional<std::vector<BoardEntry>> entries = boardEntriesOf(answer(200, body), "2026-01-01");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  const BoardEntry& e = entries->front();
  EXPECT_EQ(e.name, "Ann");
  EXPECT_EQ(e.score, 4901);
  EXPECT_EQ(e.time, 700.4);
  EXPECT_EQ(e.kills, 1500);
  EXPECT_EQ(e.level, 31);
  EXPECT_TRUE(e.won);
  EXPECT_EQ(e.fingerprint, "3F9A-0C21");

  EXPECT_FALSE(boardEntriesOf(answer(200, body), "2026-01-02")) << "another day's board";
  EXPECT_FALSE(boardEntriesOf(answer(200, "<!doctype html>"), "2026-01-01"));
  // A busy answer is not a board, even with a JSON body.
  EXPECT_FALSE(boardEntriesOf(answer(503, R"({"error":"busy"})"), "2026-01-01"));
  EXPECT_FALSE(boardHealthy(answer(200, "<!doctype html>")));
  EXPECT_TRUE(boardHealthy(answer(200, R"({"ok":true})")));
  // A ticket is read only from a 200 answer; the 429 carrying "T" gives none.
  EXPECT_FALSE(ticketOf(answer(429, R"({"ticket":"T"})")));
  EXPECT_EQ(ticketOf(answer(200, R"({"ticket":"T","day":"2026-01-01"})")), "T");
}

// Once an id is stored, a later call returns it even after the random value changes. A stored text
// that is empty, upper-case, not hex, or 31 characters long is not returned. A fresh id from the
// current random value (0.25 here) is returned instead, so only the exact 32-character lower-case
// form is kept.
TEST(BoardStanding, ThePlayerIdIsMadeOnceAndAnyOtherStoredTextReplaced) {
  testing::MemoryStorage storage;
  testing::EnglishEnvironment env;
  env.randomValue = 0.75;
  const std::string id = playerId(storage, env);
  EXPECT_EQ(id, "0000000c0000000c0000000c0000000c");
  env.randomValue = 0.25;
  EXPECT_EQ(playerId(storage, env), id) << "kept";
  for (const char* stored : {"", "0000000C0000000C0000000C0000000C", "xyz", "0000000c0000000c0000000c0000000"}) {
    storage.items[PLAYER_ID_KEY] = stored;
    EXPECT_EQ(playerId(storage, env), "00000004000000040000000400000004") << stored;
  }
}

// Three days are added, the earliest, 2026-01-01, added last. After storing and loading only two
// remain, with 2026-01-02 first. The playing day and ticket, and a day's rank, unsent fingerprint
// and ticket, all come back as stored.
TEST(BoardStanding, KeepsTheLastTwoDaysAndADamagedItemReadsAsNone) {
  testing::MemoryStorage storage;
  BoardStanding s;
  s.playingDay = "2026-01-03";
  s.playingTicket = "T";
  for (const char* day : {"2026-01-02", "2026-01-03", "2026-01-01"}) s.at(day).entry = std::string(day) + "-run";
  s.at("2026-01-03").rank = 7;
  s.at("2026-01-03").unsent = "3F9A-0C21";
  s.at("2026-01-03").ticket = "T0";
  // Storing reports success, so the load below reads this standing rather than an empty one.
  ASSERT_TRUE(storeBoardStanding(storage, s));
  const BoardStanding back = loadBoardStanding(storage);
  EXPECT_EQ(back.playingDay, "2026-01-03");
  EXPECT_EQ(back.playingTicket, "T");
  ASSERT_EQ(back.days.size(), 2u);
  EXPECT_EQ(back.days[0].day, "2026-01-02");
  EXPECT_EQ(back.days[0].entry, "2026-01-02-run");
  const BoardDay* day = back.find("2026-01-03");
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->rank, 7);
  EXPECT_EQ(day->unsent, "3F9A-0C21");
  EXPECT_EQ(day->ticket, "T0");

  // An unclosed brace, an array at the top, a "days" that is not a list, and a list of mistyped
  // days each load with no days at all.
  for (const char* damaged : {"{", "[]", R"({"days":7})", R"({"days":[5,{"rank":"x"}]})"}) {
    storage.items[BOARD_KEY] = damaged;
    EXPECT_TRUE(loadBoardStanding(storage).days.empty()) << damaged;
  }
}

}  // namespace
}  // namespace orvalith
