// One connection to the board's database, as the store uses it: statements
// with numbered parameters ($1, $2, ...) written once for both databases,
// and transactions. A connection is used by one thread at a time.
//
// Implementations: SqliteConnection (sqlite_connection.h), the embedded
// default, and PostgresConnection (postgres_connection.h) through libpqxx.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvalith::board {

enum class SqlDialect { Sqlite, Postgres };

// Bytes stored as such (BLOB in SQLite, BYTEA in PostgreSQL).
struct SqlBytes {
  std::span<const std::uint8_t> bytes;
};

using SqlParam = std::variant<std::int64_t, double, std::string_view, SqlBytes>;

// A result row: each cell as text. Integers in decimal, reals in the
// shortest notation that reads back exactly, texts and bytes as they are.
using SqlRow = std::vector<std::string>;

// Anything the database refused or could not do.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A row broke a uniqueness rule: another writer got there first.
class SqlConflict : public SqlError {
 public:
  using SqlError::SqlError;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual SqlDialect dialect() const = 0;

  // Runs one statement and returns its rows. Throws SqlConflict for a
  // uniqueness violation, SqlError for anything else.
  virtual std::vector<SqlRow> run(std::string_view sql, std::initializer_list<SqlParam> params = {}) = 0;

  // Runs body in one transaction that may write: committed when body
  // returns true, rolled back when it returns false or throws (the exception
  // goes on).
  virtual void transaction(const std::function<bool()>& body) = 0;
};

}  // namespace orvalith::board
