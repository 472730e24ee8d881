/*
 * Implements SqlConnection over one SQLite handle. Each statement text is compiled once and
 * cached. run binds the numbered parameters, steps through all rows and turns each cell into text.
 * transaction wraps a body in BEGIN IMMEDIATE and then COMMIT or ROLLBACK. Every failing SQLite
 * call goes through fail, which throws SqlConflict for a constraint violation and SqlError for
 * anything else.
 */
#include "board/store/sqlite_connection.h"

#include <sqlite3.h>

#include "base/number_text.h"

namespace orvalith::board {

namespace {

// A writer waits this long for another connection's write to end.
constexpr int BUSY_TIMEOUT_MS = 10000;

std::string cellOf(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return shortestDecimal(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
      return {};
    // TEXT and BLOB cells both come out as their raw bytes; an empty blob yields a null pointer,
    // which is read as an empty string.
    default: {
      const void* data = sqlite3_column_blob(stmt, column);
      const int size = sqlite3_column_bytes(stmt, column);
      return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }
  }
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // The handle may exist even when opening failed, and it then holds the message; closing a null
    // handle does nothing.
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    throw SqlError("cannot open the SQLite database " + path + ": " + why);
  }
  // Without a busy timeout, a file locked by another writer would fail a statement with
  // SQLITE_BUSY at once.
  sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
  // Write-ahead logging: readers never wait for the writer. NORMAL
  // synchronisation keeps every transaction whole across a killed process;
  // only a power cut may lose the last commits, never leave half of one.
  run("PRAGMA journal_mode = WAL");
  run("PRAGMA synchronous = NORMAL");
}

SqliteConnection::~SqliteConnection() {
  // Cached statements are finalized first, since a handle with unfinalized statements does not
  // close.
  for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteConnection::fail(int rc, std::string_view sql) {
  const std::string what = std::string(sqlite3_errmsg(db_)) + " (in: " + std::string(sql.substr(0, 60)) + ")";
  // The low byte is the primary code, so extended constraint codes such as a unique violation also
  // become SqlConflict.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) throw SqlConflict(what);
  throw SqlError(what);
}

sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
  // The std::less<> map is searched with the string_view itself; a string key is built only for a
  // new statement.
  if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(rc, sql);
  statements_.emplace(std::string(sql), stmt);
  return stmt;
}

std::vector<SqlRow> SqliteConnection::run(std::string_view sql, std::initializer_list<SqlParam> params) {
  sqlite3_stmt* stmt = prepare(sql);
  struct Reset {
    sqlite3_stmt* stmt;
    // Resetting and clearing on every exit, thrown ones included, leaves the cached statement
    // ready and unbound for its next run.
    ~Reset() {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  } reset{stmt};

  int number = 0;
  for (const SqlParam& p : params) {
    std::string name(1, '$');
    name += std::to_string(++number);
    const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
    // Parameters are matched by name, so the first param binds $1; a statement may skip a number
    // or use one twice.
    if (index == 0) continue;  // the statement does not use it
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&p)) {
      rc = sqlite3_bind_int64(stmt, index, *i);
    } else if (const auto* d = std::get_if<double>(&p)) {
      rc = sqlite3_bind_double(stmt, index, *d);
    } else if (const auto* t = std::get_if<std::string_view>(&p)) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive the
      // call.
      rc = sqlite3_bind_text64(stmt, index, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      const auto& b = std::get<SqlBytes>(p).bytes;
      rc = sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail(rc, sql);
  }

  std::vector<SqlRow> rows;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(rc, sql);
    SqlRow row;
    const int columns = sqlite3_column_count(stmt);
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(cellOf(stmt, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

void SqliteConnection::transaction(const std::function<bool()>& body) {
  // IMMEDIATE takes the write lock at once, so two writers never deadlock
  // upgrading a read.
  run("BEGIN IMMEDIATE");
  try {
    // Whether body throws or COMMIT fails, the catch rolls back only while a transaction is still
    // open, as autocommit shows; BEGIN sits outside the try because a failed BEGIN leaves nothing
    // to undo.
    run(body() ? "COMMIT" : "ROLLBACK");
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace orvalith::board
