#include "board/store/postgres_connection.h"

#include <pqxx/pqxx>

#include "base/number_text.h"
#include "base/hex_text.h"

namespace orvalith::board {

namespace {

// PostgreSQL's type id of BYTEA columns.
constexpr pqxx::oid BYTEA_OID = 17;

// Parameters go as text, which the server reads by the type the statement
// gives each one; bytes in BYTEA's hexadecimal input form.
std::string textOf(const SqlParam& p) {
  if (const auto* i = std::get_if<std::int64_t>(&p)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&p)) return shortestDecimal(*d);
  if (const auto* t = std::get_if<std::string_view>(&p)) return std::string(*t);
  return "\\x" + hexOf(std::get<SqlBytes>(p).bytes);
}

// Cells as SqlRow promises: the server already writes integers in decimal
// and doubles in their shortest exact form (PostgreSQL 12 and later).
std::vector<SqlRow> rowsOf(const pqxx::result& result) {
  std::vector<SqlRow> rows;
  rows.reserve(result.size());
  for (const pqxx::row& r : result) {
    SqlRow row;
    row.reserve(r.size());
    for (pqxx::row::size_type c = 0; c < r.size(); ++c) {
      const pqxx::field f = r[c];
      if (f.is_null())
        row.emplace_back();
      else if (result.column_type(c) == BYTEA_OID)
        row.push_back(pqxx::binarystring(f).str());
      else
        row.emplace_back(f.c_str(), f.size());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

struct PostgresConnection::Session {
  explicit Session(const std::string& url) : connection(url) {}
  pqxx::connection connection;
  // The transaction a transaction() body runs in, or null between them.
  pqxx::transaction_base* current = nullptr;
};

PostgresConnection::PostgresConnection(const std::string& url) {
  try {
    session_ = std::make_unique<Session>(url);
  } catch (const std::exception& e) {
    throw SqlError(std::string("cannot connect to PostgreSQL: ") + e.what());
  }
}

PostgresConnection::~PostgresConnection() = default;

std::vector<SqlRow> PostgresConnection::run(std::string_view sql, std::initializer_list<SqlParam> params) {
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (const SqlParam& p : params) texts.push_back(textOf(p));
  const std::string statement(sql);
  try {
    if (session_->current) {
      return rowsOf(session_->current->exec_params(statement, pqxx::prepare::make_dynamic_params(texts)));
    }
    pqxx::nontransaction once(session_->connection);
    return rowsOf(once.exec_params(statement, pqxx::prepare::make_dynamic_params(texts)));
  } catch (const pqxx::unique_violation& e) {
    throw SqlConflict(e.what());
  } catch (const std::exception& e) {
    throw SqlError(e.what());
  }
}

void PostgresConnection::transaction(const std::function<bool()>& body) {
  try {
    pqxx::work work(session_->connection);
    session_->current = &work;
    const bool commit = body();
    session_->current = nullptr;
    if (commit)
      work.commit();
    else
      work.abort();
  } catch (const SqlError&) {
    session_->current = nullptr;
    throw;
  } catch (const std::exception& e) {
    session_->current = nullptr;
    throw SqlError(e.what());
  }
}

}  // namespace orvalith::board
