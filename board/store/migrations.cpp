#include "board/store/migrations.h"

#include <array>
#include <string>
#include <vector>

namespace orvalith::board {

namespace {

struct Migration {
  int version;
  // Statements for both databases; "{bytes}" stands for the column type of
  // raw bytes, the one word their dialects spell differently.
  std::vector<const char*> statements;
};

const std::array<Migration, 3>& migrations() {
  static const std::array<Migration, 3> list{{
      {1,
       {
           // One entry per player and day: their best run, ranked by score,
           // then by the earlier submission. digest is the replayed run's
           // whole state: a run is on a day's board at most once.
           "CREATE TABLE entries ("
           " day TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
           " score BIGINT NOT NULL, seconds DOUBLE PRECISION NOT NULL, kills INTEGER NOT NULL,"
           " level INTEGER NOT NULL, won INTEGER NOT NULL, hero TEXT NOT NULL, forge TEXT NOT NULL,"
           " digest TEXT NOT NULL, fingerprint TEXT NOT NULL, submitted_ms BIGINT NOT NULL,"
           " PRIMARY KEY (day, player))",
           "CREATE UNIQUE INDEX entries_run ON entries (day, digest)",
           "CREATE INDEX entries_rank ON entries (day, score DESC, submitted_ms, player)",
           "CREATE INDEX entries_fingerprint ON entries (day, fingerprint)",
           // The replay of each entry, apart so that reading a board never
           // touches the files.
           "CREATE TABLE replays ("
           " day TEXT NOT NULL, player TEXT NOT NULL, bytes {bytes} NOT NULL,"
           " PRIMARY KEY (day, player))",
           // Ids of tickets already used, kept until the ticket would have
           // expired anyway.
           "CREATE TABLE used_tickets (id TEXT PRIMARY KEY, expires_ms BIGINT NOT NULL)",
           "CREATE INDEX used_tickets_expiry ON used_tickets (expires_ms)",
       }},
      {2,
       {
           // Every run ever accepted for a day, with the player who sent it
           // first: a run replaced on the board by its owner's better one
           // stays theirs. identity is what was played (replay/run_identity.h),
           // replay_sha the SHA-256 of the file as sent, so that a file sent
           // again is known before it is played.
           "CREATE TABLE accepted_runs ("
           " day TEXT NOT NULL, identity TEXT NOT NULL, player TEXT NOT NULL, replay_sha TEXT NOT NULL,"
           " accepted_ms BIGINT NOT NULL, PRIMARY KEY (day, identity))",
           "CREATE INDEX accepted_runs_file ON accepted_runs (day, replay_sha)",
           // A ticket is used as its verification starts: replay_sha is the
           // file it paid for and claimed_ms when; the answer given is kept
           // (answer_status 0 while the verification runs), so that the same
           // ticket with the same file is answered the same again.
           "ALTER TABLE used_tickets ADD COLUMN replay_sha TEXT NOT NULL DEFAULT ''",
           "ALTER TABLE used_tickets ADD COLUMN claimed_ms BIGINT NOT NULL DEFAULT 0",
           "ALTER TABLE used_tickets ADD COLUMN answer_status INTEGER NOT NULL DEFAULT 0",
           "ALTER TABLE used_tickets ADD COLUMN answer_body TEXT NOT NULL DEFAULT ''",
           // An entry an operator removed keeps its place with the reason.
           "ALTER TABLE entries ADD COLUMN removed TEXT",
           "CREATE TABLE blocked_players (player TEXT PRIMARY KEY, reason TEXT NOT NULL, blocked_ms BIGINT NOT NULL)",
           // One row, written by every readiness check.
           "CREATE TABLE board_ready (id INTEGER PRIMARY KEY, checked_ms BIGINT NOT NULL)",
       }},
      {3,
       {
           // The check-ins of daily runs being played (board/checkin.h),
           // by ticket, stamped with the clock of the server that took
           // them; one per frame of a run.
           "CREATE TABLE checkins ("
           " ticket TEXT NOT NULL, frame BIGINT NOT NULL, game_time DOUBLE PRECISION NOT NULL,"
           " recorded_ms BIGINT NOT NULL, digest TEXT NOT NULL, server_ms BIGINT NOT NULL,"
           " PRIMARY KEY (ticket, frame))",
           "CREATE INDEX checkins_age ON checkins (server_ms)",
       }},
  }};
  return list;
}

std::string forDialect(std::string text, SqlDialect dialect) {
  const std::string_view placeholder = "{bytes}";
  if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), dialect == SqlDialect::Postgres ? "BYTEA" : "BLOB");
  }
  return text;
}

}  // namespace

int latestSchemaVersion() { return migrations().back().version; }

int migrate(SqlConnection& db, std::int64_t nowMs) {
  int version = 0;
  db.transaction([&] {
    // Servers starting together on one PostgreSQL wait here for each other
    // (SQLite's write lock, taken by the transaction, does the same).
    if (db.dialect() == SqlDialect::Postgres) db.run("SELECT pg_advisory_xact_lock(2064519373)");
    db.run("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
    const std::vector<SqlRow> rows = db.run("SELECT COALESCE(MAX(version), 0) FROM board_migrations");
    version = std::stoi(rows.at(0).at(0));
    if (version > latestSchemaVersion()) {
      throw SqlError("the database's schema (version " + std::to_string(version) + ") is newer than this server's (" +
                     std::to_string(latestSchemaVersion()) + ")");
    }
    for (const Migration& m : migrations()) {
      if (m.version <= version) continue;
      for (const char* statement : m.statements) db.run(forDialect(statement, db.dialect()));
      db.run("INSERT INTO board_migrations (version, applied_ms) VALUES ($1, $2)", {std::int64_t{m.version}, nowMs});
      version = m.version;
    }
    return true;
  });
  return version;
}

}  // namespace orvalith::board
