// Which database a --db URL names, and connections to it.
//
//   sqlite:PATH                 an SQLite file (made when missing)
//   postgresql://...            a PostgreSQL server (postgres:// too), as
//                               libpq reads the URI
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/store/sql_connection.h"

namespace orvalith::board {

struct DatabaseUrl {
  SqlDialect dialect = SqlDialect::Sqlite;
  std::string target;  // the SQLite file's path, or the whole PostgreSQL URI
};

// Nothing when text names neither database.
std::optional<DatabaseUrl> parseDatabaseUrl(std::string_view text);

// A new connection; throws SqlError when the database cannot be opened.
std::unique_ptr<SqlConnection> connect(const DatabaseUrl& url);

}  // namespace orvalith::board
