#include "board/store/board_store.h"

#include "base/number_text.h"

namespace orvalith::board {

namespace {

std::int64_t integerOf(const std::string& cell) { return std::stoll(cell); }

// Inserted, or updated only when the new score is higher: a row comes back
// exactly when the player's entry is now this run.
constexpr const char* KEEP_ENTRY =
    "INSERT INTO entries (day, player, name, score, seconds, kills, level, won, hero, forge, digest, fingerprint,"
    " submitted_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
    " ON CONFLICT (day, player) DO UPDATE SET name = excluded.name, score = excluded.score,"
    " seconds = excluded.seconds, kills = excluded.kills, level = excluded.level, won = excluded.won,"
    " hero = excluded.hero, forge = excluded.forge, digest = excluded.digest, fingerprint = excluded.fingerprint,"
    " submitted_ms = excluded.submitted_ms"
    " WHERE excluded.score > entries.score RETURNING player";

}  // namespace

bool BoardStore::takeTicket(const NewEntry& entry) {
  return !db_.run("INSERT INTO used_tickets (id, expires_ms) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING id",
                  {entry.ticketId, entry.ticketExpiresMs})
              .empty();
}

bool BoardStore::ticketUsed(std::string_view ticketId) {
  return !db_.run("SELECT 1 FROM used_tickets WHERE id = $1", {ticketId}).empty();
}

int BoardStore::rankOf(std::string_view day, std::string_view player) {
  const std::vector<SqlRow> rows = db_.run(
      "SELECT COUNT(*) FROM entries e, entries mine"
      " WHERE mine.day = $1 AND mine.player = $2 AND e.day = $1"
      " AND (e.score > mine.score OR (e.score = mine.score AND (e.submitted_ms < mine.submitted_ms"
      " OR (e.submitted_ms = mine.submitted_ms AND e.player < mine.player))))",
      {day, player});
  return static_cast<int>(integerOf(rows.at(0).at(0))) + 1;
}

SubmitOutcome BoardStore::submit(const NewEntry& entry) {
  SubmitOutcome outcome;
  try {
    db_.transaction([&] {
      if (!takeTicket(entry)) {
        outcome.result = SubmitResult::TicketUsed;
        return false;
      }
      const std::vector<SqlRow> holder =
          db_.run("SELECT player FROM entries WHERE day = $1 AND digest = $2", {entry.day, entry.digest});
      if (!holder.empty() && holder[0][0] != entry.player) {
        outcome.result = SubmitResult::RunTaken;
        return false;
      }
      const BoardEntry& e = entry.shown;
      const bool best = !db_.run(KEEP_ENTRY, {entry.day, entry.player, e.name, e.score, e.seconds,
                                              std::int64_t{e.kills}, std::int64_t{e.level}, std::int64_t{e.won}, e.hero,
                                              e.forge, entry.digest, e.fingerprint, entry.submittedMs})
                             .empty();
      if (best) {
        db_.run(
            "INSERT INTO replays (day, player, bytes) VALUES ($1, $2, $3)"
            " ON CONFLICT (day, player) DO UPDATE SET bytes = excluded.bytes",
            {entry.day, entry.player, SqlBytes{entry.replay}});
      }
      outcome.result = best ? SubmitResult::Best : SubmitResult::NotBest;
      outcome.rank = rankOf(entry.day, entry.player);
      return true;
    });
  } catch (const SqlConflict&) {
    // Another player's submission of the same run won the race.
    outcome = SubmitOutcome{SubmitResult::RunTaken, 0};
  }
  return outcome;
}

std::vector<BoardEntry> BoardStore::board(std::string_view day, int limit) {
  const std::vector<SqlRow> rows = db_.run(
      "SELECT name, score, seconds, kills, level, won, hero, forge, fingerprint FROM entries"
      " WHERE day = $1 ORDER BY score DESC, submitted_ms, player LIMIT $2",
      {day, std::int64_t{limit}});
  std::vector<BoardEntry> entries;
  entries.reserve(rows.size());
  for (const SqlRow& r : rows) {
    BoardEntry e;
    e.name = r.at(0);
    e.score = integerOf(r.at(1));
    e.seconds = parseDecimal(r.at(2)).value_or(0);
    e.kills = static_cast<int>(integerOf(r.at(3)));
    e.level = static_cast<int>(integerOf(r.at(4)));
    e.won = integerOf(r.at(5)) != 0;
    e.hero = r.at(6);
    e.forge = r.at(7);
    e.fingerprint = r.at(8);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::string> BoardStore::replay(std::string_view day, std::string_view fingerprint) {
  const std::vector<SqlRow> rows = db_.run(
      "SELECT r.bytes FROM entries e JOIN replays r ON r.day = e.day AND r.player = e.player"
      " WHERE e.day = $1 AND e.fingerprint = $2 ORDER BY e.score DESC, e.submitted_ms, e.player LIMIT 1",
      {day, fingerprint});
  if (rows.empty()) return std::nullopt;
  return rows[0].at(0);
}

std::int64_t BoardStore::forgetExpiredTickets(std::int64_t nowMs) {
  return static_cast<std::int64_t>(
      db_.run("DELETE FROM used_tickets WHERE expires_ms < $1 RETURNING id", {nowMs}).size());
}

}  // namespace orvalith::board
