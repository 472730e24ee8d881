// The board's database on a PostgreSQL server, through libpqxx: what several
// board servers behind one load balancer share.
#pragma once

#include <memory>
#include <string>

#include "board/store/sql_connection.h"

namespace orvalith::board {

class PostgresConnection final : public SqlConnection {
 public:
  // url: a libpq connection URI ("postgresql://user@host/db?host=/socket/dir").
  // Throws SqlError when the server cannot be reached.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  std::vector<SqlRow> run(std::string_view sql, std::initializer_list<SqlParam> params = {}) override;
  void transaction(const std::function<bool()>& body) override;

 private:
  // libpqxx's connection and the transaction under way (kept out of this
  // header: libpqxx's names cannot be declared ahead).
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace orvalith::board
