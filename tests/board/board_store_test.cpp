// The board's store on each database: the schema's migrations, keeping a
// player's best run of the day in one transaction, the ranking, every run
// accepted with its first player, the tickets and the answers kept on them,
// the replays, and what operators remove and block.
#include "board/store/board_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/store/database_url.h"
#include "board/store/migrations.h"
#include "tests/board/board_fixture.h"

namespace orvalith::board {
namespace {

using testing::DAY;
using testing::NOON;

// Each instance runs on one database kind. SetUp makes a fresh database, connects to it and
// migrates it to the latest schema, so every test starts empty at the newest version.
class BoardStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    url_ = testing::freshDatabase(GetParam());
    db_ = connect(*parseDatabaseUrl(url_));
    EXPECT_EQ(migrate(*db_, NOON), latestSchemaVersion());
  }

  // An entry of the day from player (a short tag made into 32 hex digits).
  NewEntry entry(const std::string& player, std::int64_t score, std::int64_t submittedMs) {
    // runs_ goes up once per entry, so the digest, identity, replaySha, ticketId and fingerprint
    // differ for each run unless a test overwrites them. Example: the third entry gets "3d", "3i",
    // "3s", "3t" and "0000-0003", and player "a" becomes 31 zeros followed by "a".
    NewEntry e;
    e.day = DAY;
    e.player = std::string(32 - player.size(), '0') + player;
    e.shown = BoardEntry{"P" + player, score, 61.25, 40, 7, false, "lyra", R"({"power":2})", "", ""};
    e.digest = std::to_string(++runs_) + "d";
    e.identity = std::to_string(runs_) + "i";
    e.replaySha = std::to_string(runs_) + "s";
    e.shown.fingerprint = "0000-" + std::string(4 - std::to_string(runs_).size(), '0') + std::to_string(runs_);
    e.submittedMs = submittedMs;
    e.replay = bytes_;
    e.ticketId = std::to_string(runs_) + "t";
    // Every ticket expires one second after NOON, and forgetExpiredTickets is tested against that
    // time.
    e.ticketExpiresMs = NOON + 1000;
    return e;
  }

  // The entry sent as the server sends it: its ticket claimed, then kept
  // with the answer made of its outcome.
  SubmitOutcome submit(const NewEntry& e) {
    // The ticket is claimed first, as the server does. The lambda turns the outcome into the kept
    // answer: 409 for RunTaken, otherwise 201, with the body "rank N". Later claims on that ticket
    // receive this answer back.
    BoardStore store(*db_);
    EXPECT_EQ(store.claimTicket(e.ticketId, e.ticketExpiresMs, e.replaySha, e.submittedMs, 1000).kind,
              TicketClaim::Kind::Claimed);
    return store.submit(e, [](const SubmitOutcome& o) {
      return std::pair<unsigned, std::string>(o.result == SubmitResult::RunTaken ? 409 : 201,
                                              "rank " + std::to_string(o.rank));
    });
  }

  // Lists the day's board in order, with each removed entry followed by its reason in brackets.
  std::vector<std::string> names(int limit = 200) {
    std::vector<std::string> out;
    for (const BoardEntry& e : BoardStore(*db_).board(DAY, limit)) {
      out.push_back(e.removed.empty() ? e.name : e.name + " (" + e.removed + ")");
    }
    return out;
  }

  std::string url_;
  std::unique_ptr<SqlConnection> db_;
  int runs_ = 0;
  std::vector<std::uint8_t> bytes_{'O', 'R', 'V', 'R', 0, 1, 255};
};

// Migrating again, on the same or a new connection, keeps the latest version. A recorded version
// newer than the code knows makes migrate throw rather than work on that schema.
TEST_P(BoardStoreTest, MigrationsRunOnceAndANewerSchemaIsRefused) {
  EXPECT_EQ(migrate(*db_, NOON), latestSchemaVersion());
  const std::unique_ptr<SqlConnection> again = connect(*parseDatabaseUrl(url_));
  EXPECT_EQ(migrate(*again, NOON), latestSchemaVersion());
  EXPECT_EQ(db_->run("SELECT MAX(version) FROM board_migrations")[0][0], std::to_string(latestSchemaVersion()));
  db_->run("INSERT INTO board_migrations (version, applied_ms) VALUES ($1, $2)",
           {std::int64_t{latestSchemaVersion() + 1}, NOON});
  EXPECT_THROW(migrate(*db_, NOON), SqlError);
}

// Trace: a scores 500 and is first, then b's 700 takes rank 1. c's 500 ties a but was sent later,
// so c is third.
TEST_P(BoardStoreTest, KeepsEachPlayersBestRunRankedByScoreThenByTheEarlierSubmission) {
  BoardStore store(*db_);
  EXPECT_EQ(submit(entry("a", 500, NOON)).rank, 1);
  EXPECT_EQ(submit(entry("b", 700, NOON + 1)).rank, 1);
  EXPECT_EQ(submit(entry("c", 500, NOON + 2)).rank, 3) << "a tie goes to the earlier submission";
  EXPECT_EQ(names(), (std::vector<std::string>{"Pb", "Pa", "Pc"}));

  // c improves: a new entry (and replay) with its new time; a keeps its place.
  NewEntry better = entry("c", 800, NOON + 3);
  // The better run replaces c's whole entry, including its name, its three-byte replay and its
  // later time. With 800 it is first, and replay returns just those three bytes.
  better.shown.name = "Renamed";
  better.replay = std::span<const std::uint8_t>(bytes_).first(3);
  SubmitOutcome o = submit(better);
  EXPECT_EQ(o.result, SubmitResult::Best);
  EXPECT_EQ(o.rank, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Renamed", "Pb", "Pa"}));
  std::string removed;
  EXPECT_EQ(store.replay(DAY, better.shown.fingerprint, removed), std::string("ORV"));

  // A worse or equal run of b is not kept; b's entry and its rank stand.
  for (std::int64_t score : {600, 700}) {
    o = submit(entry("b", score, NOON + 4));
    EXPECT_EQ(o.result, SubmitResult::NotBest);
    EXPECT_EQ(o.rank, 2);
  }
  // With limit 2 the board ends at b, whose row must still hold every field of its first run. A
  // day with no runs gives an empty board.
  const std::vector<BoardEntry> board = store.board(DAY, 2);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[1].score, 700);
  EXPECT_EQ(board[1].seconds, 61.25);
  EXPECT_EQ(board[1].kills, 40);
  EXPECT_EQ(board[1].level, 7);
  EXPECT_FALSE(board[1].won);
  EXPECT_EQ(board[1].hero, "lyra");
  EXPECT_EQ(board[1].forge, R"({"power":2})");
  EXPECT_TRUE(store.board("2030-01-03", 50).empty());
}

// ticketUsed turns true only once submit keeps the run. Claiming again with the same file returns
// the stored 201 and "rank 1". A different replaySha on that ticket is OtherFile.
TEST_P(BoardStoreTest, ATicketIsUsedByOneFileAndAnsweredTheSameAgain) {
  BoardStore store(*db_);
  const NewEntry first = entry("a", 500, NOON);
  EXPECT_FALSE(store.ticketUsed(first.ticketId));
  EXPECT_EQ(submit(first).result, SubmitResult::Best);
  EXPECT_TRUE(store.ticketUsed(first.ticketId));
  using Kind = TicketClaim::Kind;
  const TicketClaim again = store.claimTicket(first.ticketId, NOON + 1000, first.replaySha, NOON + 5000, 1000);
  EXPECT_EQ(again.kind, Kind::Answered);
  EXPECT_EQ(again.status, 201u);
  EXPECT_EQ(again.body, "rank 1");
  EXPECT_EQ(store.claimTicket(first.ticketId, NOON + 1000, "other", NOON + 5000, 1000).kind, Kind::OtherFile);

  // A claim under way is the same file's to wait for, until it is stale or
  // released; a refusal kept on it is its answer.
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "f", NOON, 1000).kind, Kind::Claimed);
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "f", NOON + 1000, 1000).kind, Kind::InUse);
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "g", NOON + 5000, 1000).kind, Kind::OtherFile);
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "f", NOON + 1001, 1000).kind, Kind::Claimed) << "stale";
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "f", NOON + 1002, 1000).kind, Kind::InUse);
  // releaseClaim lets the same file claim again at once. answerTicket stores a refusal, which any
  // later claim then gets.
  store.releaseClaim("t");
  EXPECT_EQ(store.claimTicket("t", NOON + 1000, "f", NOON + 1003, 1000).kind, Kind::Claimed) << "released";
  store.answerTicket("t", 422, "refused");
  const TicketClaim refused = store.claimTicket("t", NOON + 1000, "f", NOON + 9000, 1000);
  EXPECT_EQ(refused.kind, Kind::Answered);
  EXPECT_EQ(refused.status, 422u);
  EXPECT_EQ(refused.body, "refused");

  // A claim answered meanwhile (by another server taking it over) is not
  // answered twice.
  NewEntry late = entry("c", 900, NOON + 6);
  // The ticket is already answered when submit runs, so submit returns TicketUsed and keeps
  // nothing of c's run.
  EXPECT_EQ(store.claimTicket(late.ticketId, NOON + 1000, late.replaySha, NOON, 1000).kind, Kind::Claimed);
  store.answerTicket(late.ticketId, 201, "elsewhere");
  EXPECT_EQ(store.submit(late, [](const SubmitOutcome&) { return std::pair<unsigned, std::string>(201, "x"); }).result,
            SubmitResult::TicketUsed);
  EXPECT_EQ(names(), std::vector<std::string>{"Pa"});
}

TEST_P(BoardStoreTest, EveryRunAcceptedStaysItsFirstPlayers) {
  BoardStore store(*db_);
  const NewEntry first = entry("a", 500, NOON);
  ASSERT_EQ(submit(first).result, SubmitResult::Best);
  ASSERT_EQ(submit(entry("a", 800, NOON + 1)).result, SubmitResult::Best) << "a's first run is replaced";
  // fileSender names the player who first sent a replay on that day, even after that player's
  // entry was replaced. An unknown file or another day gives nothing.
  EXPECT_EQ(store.fileSender(DAY, first.replaySha), first.player);
  EXPECT_FALSE(store.fileSender(DAY, "unknown"));
  EXPECT_FALSE(store.fileSender("2030-01-03", first.replaySha));

  NewEntry copied = entry("b", 500, NOON + 2);
  // copied reuses a's identity, so b's run is RunTaken. The 409 made by the submit lambda is what
  // claiming that ticket again returns.
  copied.identity = first.identity;
  EXPECT_EQ(submit(copied).result, SubmitResult::RunTaken) << "replaced, but still a's";
  EXPECT_EQ(BoardStore(*db_).claimTicket(copied.ticketId, 0, copied.replaySha, NOON + 3, 1000).status, 409u)
      << "the refusal is the ticket's answer";
  EXPECT_EQ(names(), std::vector<std::string>{"Pa"});

  NewEntry mine = entry("a", 500, NOON + 3);
  // The same identity from its first player is only NotBest. On another day it counts as a new
  // run.
  mine.identity = first.identity;
  EXPECT_EQ(submit(mine).result, SubmitResult::NotBest) << "the same player's same run again";
  NewEntry tomorrow = entry("b", 500, NOON + 4);
  tomorrow.day = "2030-01-03";
  tomorrow.identity = first.identity;
  EXPECT_EQ(submit(tomorrow).result, SubmitResult::Best) << "runs are remembered per day";
}

TEST_P(BoardStoreTest, RemovedEntriesKeepTheirPlaceWithTheReasonAndBlockedPlayersAreBarred) {
  BoardStore store(*db_);
  const NewEntry a = entry("a", 900, NOON);
  const NewEntry b = entry("b", 800, NOON + 1);
  const NewEntry c = entry("c", 700, NOON + 2);
  // a, b and c rank on DAY, and c also has an entry on the next day for the blocking check.
  for (const NewEntry& e : {a, b, c}) submit(e);
  NewEntry cOther = entry("c", 600, NOON + 3);
  cOther.day = "2030-01-03";
  submit(cOther);

  // removeEntry is true only the first time, and only for a fingerprint that exists on that day.
  EXPECT_TRUE(store.removeEntry(DAY, a.shown.fingerprint, "impossible speed"));
  EXPECT_FALSE(store.removeEntry(DAY, a.shown.fingerprint, "again")) << "already removed";
  EXPECT_FALSE(store.removeEntry(DAY, "FFFF-FFFF", "none"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Pa (impossible speed)", "Pb", "Pc"}));
  std::string removed;
  // A removed entry keeps its row with the reason. Its replay is withheld and the reason handed
  // back, and its player is barred on that day only.
  EXPECT_FALSE(store.replay(DAY, a.shown.fingerprint, removed));
  EXPECT_EQ(removed, "impossible speed");
  EXPECT_EQ(store.barred(DAY, a.player), "this player's entry of the day was removed: impossible speed");
  EXPECT_EQ(store.barred("2030-01-03", a.player), "");
  // b's 100 is not kept, but b's standing 800 ranks first because the removed entry above it takes
  // no rank.
  EXPECT_EQ(submit(entry("b", 100, NOON + 4)).rank, 1) << "a removed entry takes no rank";

  // blockPlayer returns 2, for c's entries on both days. The bar holds on any day, and both
  // entries show "bot".
  EXPECT_EQ(store.blockPlayer(c.player, "bot", NOON), 2);
  EXPECT_EQ(store.barred("2030-01-09", c.player), "this player is blocked: bot");
  EXPECT_EQ(names(), (std::vector<std::string>{"Pa (impossible speed)", "Pb", "Pc (bot)"}));
  EXPECT_EQ(store.board("2030-01-03", 10).at(0).removed, "bot");
}

TEST_P(BoardStoreTest, ReplaysAreFoundByFingerprintAndExpiredTicketsForgotten) {
  BoardStore store(*db_);
  const NewEntry a = entry("a", 500, NOON);
  submit(a);
  std::string removed;
  // replay returns all seven stored bytes. An unknown fingerprint or another day returns nothing
  // and leaves removed empty.
  EXPECT_EQ(store.replay(DAY, a.shown.fingerprint, removed), std::string(bytes_.begin(), bytes_.end()));
  EXPECT_FALSE(store.replay(DAY, "FFFF-FFFF", removed));
  EXPECT_FALSE(store.replay("2030-01-03", a.shown.fingerprint, removed));
  EXPECT_EQ(removed, "");
  // Expiry is inclusive: tickets expiring at NOON+1000 are kept at that instant and forgotten one
  // millisecond later. After that, ticketUsed is false.
  EXPECT_EQ(store.forgetExpiredTickets(NOON + 1000), 0);
  EXPECT_EQ(store.forgetExpiredTickets(NOON + 1001), 1);
  EXPECT_FALSE(store.ticketUsed(a.ticketId));
}

TEST_P(BoardStoreTest, AFailedTransactionLeavesNothingBehind) {
  BoardStore store(*db_);
  submit(entry("a", 500, NOON));
  // A transaction is rolled back when any statement throws, and also when its callback returns
  // false. Neither inserted ticket survives.
  EXPECT_THROW(db_->transaction([&] {
    db_->run("INSERT INTO used_tickets (id, expires_ms) VALUES ($1, $2)", {std::string_view("x"), NOON});
    db_->run("INSERT INTO no_such_table VALUES (1)");
    return true;
  }),
               SqlError);
  EXPECT_FALSE(store.ticketUsed("x"));
  db_->transaction([&] {
    db_->run("INSERT INTO used_tickets (id, expires_ms) VALUES ($1, $2)", {std::string_view("y"), NOON});
    return false;
  });
  EXPECT_FALSE(store.ticketUsed("y"));
  EXPECT_EQ(names(), std::vector<std::string>{"Pa"});
}

TEST_P(BoardStoreTest, ReadsTheFirstEntriesOfABigDayInOrder) {
  BoardStore store(*db_);
  // 250 entries, more than the limit of 200, get scores (i * 37) % 101 and so include ties. For
  // example, i = 3 gives 10. The 200 read back must never increase in score.
  for (int i = 0; i < 250; ++i) submit(entry(std::to_string(i) + "p", (i * 37) % 101, NOON + i));
  const std::vector<BoardEntry> top = store.board(DAY, 200);
  ASSERT_EQ(top.size(), 200u);
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].score, top[i].score);
}

// Runs the whole suite once per database kind, each named by kindName.
INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreTest, ::testing::ValuesIn(testing::databaseKinds()), testing::kindName);

}  // namespace
}  // namespace orvalith::board
