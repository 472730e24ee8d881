/*
 * Implements the board's storage as SQL statements over db_. A submission first goes through
 * claimTicket, which inserts a used_tickets row or reports why it cannot. submit then, in one
 * transaction, checks that the claim is still unanswered, records the run's first player in
 * accepted_runs, keeps the entry and its replay through KEEP_ENTRY when it is better, ranks it and
 * stores the ticket's answer. Board and replay reads order by score, then submission time, then
 * player, which is the order rankOf counts. Cells come back as text and are converted here.
 */
#include "board/store/board_store.h"

#include "base/number_text.h"

namespace orvalith::board {

namespace {

// std::stoll throws when a cell does not hold a number.
std::int64_t integerOf(const std::string& cell) { return std::stoll(cell); }

// Inserted, or updated only when the new score is higher and the entry
// stands: a row comes back exactly when the player's entry is now this run.
constexpr const char* KEEP_ENTRY =
    "INSERT INTO entries (day, player, name, score, seconds, kills, level, won, hero, forge, digest, fingerprint,"
    " submitted_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
    " ON CONFLICT (day, player) DO UPDATE SET name = excluded.name, score = excluded.score,"
    " seconds = excluded.seconds, kills = excluded.kills, level = excluded.level, won = excluded.won,"
    " hero = excluded.hero, forge = excluded.forge, digest = excluded.digest, fingerprint = excluded.fingerprint,"
    " submitted_ms = excluded.submitted_ms"
    " WHERE excluded.score > entries.score AND entries.removed IS NULL RETURNING player";

}  // namespace

TicketClaim BoardStore::claimTicket(std::string_view ticketId, std::int64_t expiresMs, std::string_view replaySha,
                                    std::int64_t nowMs, std::int64_t staleMs) {
  // The insert returns a row only when the id is new, so a non-empty result means this call
  // claimed the ticket; the default TicketClaim is Claimed.
  if (!db_.run("INSERT INTO used_tickets (id, expires_ms, replay_sha, claimed_ms) VALUES ($1, $2, $3, $4)"
               " ON CONFLICT DO NOTHING RETURNING id",
               {ticketId, expiresMs, replaySha, nowMs})
           .empty()) {
    return {};
  }
  const std::vector<SqlRow> rows =
      db_.run("SELECT replay_sha, answer_status, answer_body FROM used_tickets WHERE id = $1", {ticketId});
  // Forgotten between the two statements: it had expired anyway.
  if (rows.empty() || rows[0].at(0) != replaySha) return {TicketClaim::Kind::OtherFile, 0, {}};
  // A nonzero answer_status means the ticket's submission was already answered, so that status and
  // body are given back to the same file.
  const auto status = static_cast<unsigned>(integerOf(rows[0].at(1)));
  if (status != 0) return {TicketClaim::Kind::Answered, status, rows[0].at(2)};
  // The age test sits in the WHERE clause, so the update itself is the check and succeeds only
  // while the claim is still stale. E.g. with staleMs 60000 at nowMs 200000, a claim made before
  // 140000 is taken over.
  const bool takenOver = !db_.run("UPDATE used_tickets SET claimed_ms = $2"
                                  " WHERE id = $1 AND answer_status = 0 AND claimed_ms < $3 RETURNING id",
                                  {ticketId, nowMs, nowMs - staleMs})
                              .empty();
  if (takenOver) return {};
  return {TicketClaim::Kind::InUse, 0, {}};
}

void BoardStore::releaseClaim(std::string_view ticketId) {
  // With claimed_ms at 0, the claim is older than any positive nowMs - staleMs, so the same file's
  // next claimTicket takes it over at once; answered tickets are left as they are.
  db_.run("UPDATE used_tickets SET claimed_ms = 0 WHERE id = $1 AND answer_status = 0", {ticketId});
}

void BoardStore::answerTicket(std::string_view ticketId, unsigned status, std::string_view body) {
  db_.run("UPDATE used_tickets SET answer_status = $2, answer_body = $3 WHERE id = $1",
          {ticketId, std::int64_t{status}, body});
}

bool BoardStore::ticketUsed(std::string_view ticketId) {
  return !db_.run("SELECT 1 FROM used_tickets WHERE id = $1", {ticketId}).empty();
}

std::optional<std::string> BoardStore::fileSender(std::string_view day, std::string_view replaySha) {
  // When the same file was accepted more than once, the earliest acceptance names the sender.
  const std::vector<SqlRow> rows = db_.run(
      "SELECT player FROM accepted_runs WHERE day = $1 AND replay_sha = $2 ORDER BY accepted_ms LIMIT 1",
      {day, replaySha});
  if (rows.empty()) return std::nullopt;
  return rows[0].at(0);
}

std::string BoardStore::barred(std::string_view day, std::string_view player) {
  // The block is checked first, so a blocked player whose entry was also removed is told the
  // block's reason.
  std::vector<SqlRow> rows = db_.run("SELECT reason FROM blocked_players WHERE player = $1", {player});
  if (!rows.empty()) return "this player is blocked: " + rows[0].at(0);
  rows = db_.run("SELECT removed FROM entries WHERE day = $1 AND player = $2 AND removed IS NOT NULL", {day, player});
  if (!rows.empty()) return "this player's entry of the day was removed: " + rows[0].at(0);
  return {};
}

void BoardStore::checkWrites(std::int64_t nowMs) {
  // The upsert on the fixed id 1 keeps the table at a single row however often the check runs.
  db_.run("INSERT INTO board_ready (id, checked_ms) VALUES (1, $1)"
          " ON CONFLICT (id) DO UPDATE SET checked_ms = excluded.checked_ms",
          {nowMs});
}

int BoardStore::rankOf(std::string_view day, std::string_view player) {
  // Counts the day's standing entries that come before the player's in board order: a higher
  // score, or an equal score submitted earlier, or both equal with a smaller player id. E.g. two
  // higher entries and one tied but earlier give a count of 3 and rank 4. A player with no entry
  // gets a count of 0, so rank 1.
  const std::vector<SqlRow> rows = db_.run(
      "SELECT COUNT(*) FROM entries e, entries mine"
      " WHERE mine.day = $1 AND mine.player = $2 AND e.day = $1 AND e.removed IS NULL"
      " AND (e.score > mine.score OR (e.score = mine.score AND (e.submitted_ms < mine.submitted_ms"
      " OR (e.submitted_ms = mine.submitted_ms AND e.player < mine.player))))",
      {day, player});
  return static_cast<int>(integerOf(rows.at(0).at(0))) + 1;
}

SubmitOutcome BoardStore::submit(const NewEntry& entry, const TicketAnswer& answer) {
  SubmitOutcome outcome;
  try {
    db_.transaction([&] {
      // The claim is still this submission's (and, on PostgreSQL, locked
      // against another server answering it meanwhile).
      if (db_.run("UPDATE used_tickets SET answer_status = 0 WHERE id = $1 AND answer_status = 0 RETURNING id",
                  {entry.ticketId})
              .empty()) {
        outcome.result = SubmitResult::TicketUsed;
        return false;
      }
      // ON CONFLICT DO NOTHING keeps any row already there, so the select below reads the run's
      // first player whether this insert wrote or not.
      db_.run("INSERT INTO accepted_runs (day, identity, player, replay_sha, accepted_ms)"
              " VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
              {entry.day, entry.identity, entry.player, entry.replaySha, entry.submittedMs});
      const std::vector<SqlRow> owner =
          db_.run("SELECT player FROM accepted_runs WHERE day = $1 AND identity = $2", {entry.day, entry.identity});
      // When the run belongs to another player, nothing of this player's entry or replay changes,
      // but the ticket still gets an answer below.
      if (owner.empty() || owner[0].at(0) != entry.player) {
        outcome.result = SubmitResult::RunTaken;
      } else {
        const BoardEntry& e = entry.shown;
        const bool best =
            !db_.run(KEEP_ENTRY, {entry.day, entry.player, e.name, e.score, e.seconds, std::int64_t{e.kills},
                                  std::int64_t{e.level}, std::int64_t{e.won}, e.hero, e.forge, entry.digest,
                                  e.fingerprint, entry.submittedMs})
                 .empty();
        // The replay is replaced only together with a better entry, so the stored replay stays the
        // one of the kept entry.
        if (best) {
          db_.run(
              "INSERT INTO replays (day, player, bytes) VALUES ($1, $2, $3)"
              " ON CONFLICT (day, player) DO UPDATE SET bytes = excluded.bytes",
              {entry.day, entry.player, SqlBytes{entry.replay}});
        }
        outcome.result = best ? SubmitResult::Best : SubmitResult::NotBest;
        // rankOf runs inside the transaction, so it counts the entry just written.
        outcome.rank = rankOf(entry.day, entry.player);
      }
      // The answer is made from the final outcome and stored on the ticket in the same transaction
      // as the entry.
      const auto [status, body] = answer(outcome);
      answerTicket(entry.ticketId, status, body);
      return true;
    });
  } catch (const SqlConflict&) {
    // Another player's submission of the same run won the race.
    outcome = SubmitOutcome{SubmitResult::RunTaken, 0};
  }
  return outcome;
}

std::vector<BoardEntry> BoardStore::board(std::string_view day, int limit) {
  // Removed entries are returned in their places; seconds falls back to 0 when parseDecimal
  // rejects the cell.
  const std::vector<SqlRow> rows = db_.run(
      "SELECT name, score, seconds, kills, level, won, hero, forge, fingerprint, removed FROM entries"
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
    e.removed = r.at(9);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::string> BoardStore::replay(std::string_view day, std::string_view fingerprint,
                                              std::string& removed) {
  const std::vector<SqlRow> rows = db_.run(
      "SELECT r.bytes, e.removed FROM entries e JOIN replays r ON r.day = e.day AND r.player = e.player"
      " WHERE e.day = $1 AND e.fingerprint = $2 ORDER BY e.score DESC, e.submitted_ms, e.player LIMIT 1",
      {day, fingerprint});
  // removed is cleared first, so it is empty unless the chosen entry was removed.
  removed.clear();
  if (rows.empty()) return std::nullopt;
  if (!rows[0].at(1).empty()) {
    removed = rows[0].at(1);
    return std::nullopt;
  }
  return rows[0].at(0);
}

bool BoardStore::removeEntry(std::string_view day, std::string_view fingerprint, std::string_view reason) {
  return !db_.run("UPDATE entries SET removed = $3 WHERE day = $1 AND fingerprint = $2 AND removed IS NULL"
                  " RETURNING player",
                  {day, fingerprint, reason})
              .empty();
}

std::int64_t BoardStore::blockPlayer(std::string_view player, std::string_view reason, std::int64_t nowMs) {
  std::int64_t removed = 0;
  // A repeated block only replaces the reason, keeping the first blocked_ms, and counts only the
  // entries that were still standing.
  db_.transaction([&] {
    db_.run("INSERT INTO blocked_players (player, reason, blocked_ms) VALUES ($1, $2, $3)"
            " ON CONFLICT (player) DO UPDATE SET reason = excluded.reason",
            {player, reason, nowMs});
    removed = static_cast<std::int64_t>(
        db_.run("UPDATE entries SET removed = $2 WHERE player = $1 AND removed IS NULL RETURNING day",
                {player, reason})
            .size());
    return true;
  });
  return removed;
}

std::int64_t BoardStore::forgetExpiredTickets(std::int64_t nowMs) {
  // Only tickets whose expiry is before nowMs are deleted; a ticket that expires exactly at nowMs
  // is kept.
  return static_cast<std::int64_t>(
      db_.run("DELETE FROM used_tickets WHERE expires_ms < $1 RETURNING id", {nowMs}).size());
}

}  // namespace orvalith::board
