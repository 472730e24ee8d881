// A worker's own connection to the board's database: opened when first
// needed, and again after a failure dropped it (a restarted PostgreSQL, a
// broken socket), so a worker outlives its connection.
#pragma once

#include <memory>

#include "board/store/database_url.h"

namespace orvalith::board {

class DatabaseHandle {
 public:
  explicit DatabaseHandle(DatabaseUrl url) : url_(std::move(url)) {}

  // The open connection; throws SqlError when it cannot be opened.
  SqlConnection& connection() {
    if (!connection_) connection_ = connect(url_);
    return *connection_;
  }
  // Closes the connection after a failure; the next use opens a new one.
  void drop() { connection_.reset(); }

 private:
  DatabaseUrl url_;
  std::unique_ptr<SqlConnection> connection_;
};

}  // namespace orvalith::board
