// The board's database as one SQLite file (the default: embedded, no server
// to run). Write-ahead logging lets readers go on while one writer writes;
// a transaction that was not committed when the process died is rolled back
// when the file is next opened.
#pragma once

#include <map>
#include <string>

#include "board/store/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvalith::board {

class SqliteConnection final : public SqlConnection {
 public:
  // Opens the file at path, creating it when missing (":memory:" holds a
  // private database in memory, for tests). Throws SqlError.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::vector<SqlRow> run(std::string_view sql, std::initializer_list<SqlParam> params = {}) override;
  void transaction(const std::function<bool()>& body) override;

 private:
  sqlite3_stmt* prepare(std::string_view sql);
  [[noreturn]] void fail(int rc, std::string_view sql);

  sqlite3* db_ = nullptr;
  // Each statement text is prepared once per connection.
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace orvalith::board
