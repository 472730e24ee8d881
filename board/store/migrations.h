// The board's schema, as numbered migrations applied in order at start-up.
// The table board_migrations records which were applied; a new migration is
// appended to the list in migrations.cpp, never edited once released.
#pragma once

#include <cstdint>

#include "board/store/sql_connection.h"

namespace orvalith::board {

// The number of the last migration this server knows.
int latestSchemaVersion();

// Applies, in one transaction, every migration the database lacks (noting
// nowMs as the time each was applied), and returns the schema's version.
// Several servers starting at once apply each migration once. Throws
// SqlError, also for a database whose schema is newer than this server's.
int migrate(SqlConnection& db, std::int64_t nowMs);

}  // namespace orvalith::board
