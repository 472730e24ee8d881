/*
 * Turns a --db URL into a dialect and a target, and opens the matching connection.
 */
#include "board/store/database_url.h"

#include "board/store/postgres_connection.h"
#include "board/store/sqlite_connection.h"

namespace orvalith::board {

std::optional<DatabaseUrl> parseDatabaseUrl(std::string_view text) {
  // The length test refuses a bare "sqlite:" with no path, and the prefix is cut off, so
  // "sqlite:board.db" targets board.db.
  if (text.starts_with("sqlite:") && text.size() > 7)
    return DatabaseUrl{SqlDialect::Sqlite, std::string(text.substr(7))};
  if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
    return DatabaseUrl{SqlDialect::Postgres, std::string(text)};
  }
  return std::nullopt;
}

std::unique_ptr<SqlConnection> connect(const DatabaseUrl& url) {
  if (url.dialect == SqlDialect::Postgres) return std::make_unique<PostgresConnection>(url.target);
  // Any dialect other than Postgres opens SQLite.
  return std::make_unique<SqliteConnection>(url.target);
}

}  // namespace orvalith::board
