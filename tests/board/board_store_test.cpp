// The board's store on each database: the schema's migrations, keeping a
// player's best run of the day in one transaction, the ranking, and the
// replays and used tickets it keeps.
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

class BoardStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    url_ = testing::freshDatabase(GetParam());
    db_ = connect(*parseDatabaseUrl(url_));
    EXPECT_EQ(migrate(*db_, NOON), latestSchemaVersion());
  }

  // An entry of the day from player (a short tag made into 32 hex digits).
  NewEntry entry(const std::string& player, std::int64_t score, std::int64_t submittedMs) {
    NewEntry e;
    e.day = DAY;
    e.player = std::string(32 - player.size(), '0') + player;
    e.shown = BoardEntry{"P" + player, score, 61.25, 40, 7, false, "lyra", R"({"power":2})", ""};
    e.digest = std::to_string(++runs_) + "d";
    e.shown.fingerprint = "0000-" + std::string(4 - std::to_string(runs_).size(), '0') + std::to_string(runs_);
    e.submittedMs = submittedMs;
    e.replay = bytes_;
    e.ticketId = std::to_string(runs_) + "t";
    e.ticketExpiresMs = NOON + 1000;
    return e;
  }

  std::vector<std::string> names(int limit = 200) {
    std::vector<std::string> out;
    for (const BoardEntry& e : BoardStore(*db_).board(DAY, limit)) out.push_back(e.name);
    return out;
  }

  std::string url_;
  std::unique_ptr<SqlConnection> db_;
  int runs_ = 0;
  std::vector<std::uint8_t> bytes_{'O', 'R', 'V', 'R', 0, 1, 255};
};

TEST_P(BoardStoreTest, MigrationsRunOnceAndANewerSchemaIsRefused) {
  EXPECT_EQ(migrate(*db_, NOON), latestSchemaVersion());
  const std::unique_ptr<SqlConnection> again = connect(*parseDatabaseUrl(url_));
  EXPECT_EQ(migrate(*again, NOON), latestSchemaVersion());
  EXPECT_EQ(db_->run("SELECT MAX(version) FROM board_migrations")[0][0], std::to_string(latestSchemaVersion()));
  db_->run("INSERT INTO board_migrations (version, applied_ms) VALUES ($1, $2)",
           {std::int64_t{latestSchemaVersion() + 1}, NOON});
  EXPECT_THROW(migrate(*db_, NOON), SqlError);
}

TEST_P(BoardStoreTest, KeepsEachPlayersBestRunRankedByScoreThenByTheEarlierSubmission) {
  BoardStore store(*db_);
  EXPECT_EQ(store.submit(entry("a", 500, NOON)).rank, 1);
  EXPECT_EQ(store.submit(entry("b", 700, NOON + 1)).rank, 1);
  EXPECT_EQ(store.submit(entry("c", 500, NOON + 2)).rank, 3) << "a tie goes to the earlier submission";
  EXPECT_EQ(names(), (std::vector<std::string>{"Pb", "Pa", "Pc"}));

  // c improves: a new entry (and replay) with its new time; a keeps its place.
  NewEntry better = entry("c", 800, NOON + 3);
  better.shown.name = "Renamed";
  better.replay = std::span<const std::uint8_t>(bytes_).first(3);
  SubmitOutcome o = store.submit(better);
  EXPECT_EQ(o.result, SubmitResult::Best);
  EXPECT_EQ(o.rank, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Renamed", "Pb", "Pa"}));
  EXPECT_EQ(store.replay(DAY, better.shown.fingerprint), std::string("ORV"));

  // A worse or equal run of b is not kept; b's entry and its rank stand.
  for (std::int64_t score : {600, 700}) {
    o = store.submit(entry("b", score, NOON + 4));
    EXPECT_EQ(o.result, SubmitResult::NotBest);
    EXPECT_EQ(o.rank, 2);
  }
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

TEST_P(BoardStoreTest, ATicketIsUsedOnceAndARunIsOnTheBoardOnce) {
  BoardStore store(*db_);
  NewEntry first = entry("a", 500, NOON);
  EXPECT_FALSE(store.ticketUsed(first.ticketId));
  EXPECT_EQ(store.submit(first).result, SubmitResult::Best);
  EXPECT_TRUE(store.ticketUsed(first.ticketId));

  NewEntry again = entry("a", 900, NOON + 1);
  again.ticketId = first.ticketId;
  EXPECT_EQ(store.submit(again).result, SubmitResult::TicketUsed);

  NewEntry copied = entry("b", 500, NOON + 2);
  copied.digest = first.digest;
  EXPECT_EQ(store.submit(copied).result, SubmitResult::RunTaken);
  EXPECT_FALSE(store.ticketUsed(copied.ticketId)) << "a refused run leaves its ticket unused";
  EXPECT_EQ(names(), std::vector<std::string>{"Pa"});

  NewEntry mine = entry("a", 500, NOON + 3);
  mine.digest = first.digest;
  EXPECT_EQ(store.submit(mine).result, SubmitResult::NotBest) << "the same player's same run again";
}

TEST_P(BoardStoreTest, ReplaysAreFoundByFingerprintAndExpiredTicketsForgotten) {
  BoardStore store(*db_);
  const NewEntry a = entry("a", 500, NOON);
  store.submit(a);
  EXPECT_EQ(store.replay(DAY, a.shown.fingerprint), std::string(bytes_.begin(), bytes_.end()));
  EXPECT_FALSE(store.replay(DAY, "FFFF-FFFF"));
  EXPECT_FALSE(store.replay("2030-01-03", a.shown.fingerprint));
  EXPECT_EQ(store.forgetExpiredTickets(NOON + 1000), 0);
  EXPECT_EQ(store.forgetExpiredTickets(NOON + 1001), 1);
  EXPECT_FALSE(store.ticketUsed(a.ticketId));
}

TEST_P(BoardStoreTest, AFailedTransactionLeavesNothingBehind) {
  BoardStore store(*db_);
  store.submit(entry("a", 500, NOON));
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
  for (int i = 0; i < 250; ++i) store.submit(entry(std::to_string(i) + "p", (i * 37) % 101, NOON + i));
  const std::vector<BoardEntry> top = store.board(DAY, 200);
  ASSERT_EQ(top.size(), 200u);
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].score, top[i].score);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreTest, ::testing::ValuesIn(testing::databaseKinds()), testing::kindName);

}  // namespace
}  // namespace orvalith::board
