// The server's log, on standard error, one line per request: when it was
// answered (UTC), the method, the path (never the query, the headers or the
// body, so never a ticket), the status and the milliseconds from the
// request's arrival to its answer's last byte. Client addresses are not
// logged. Problems of the server itself (a failing database) get a line of
// their own.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalith::board {

// One written line, e.g.
// "2026-03-15T10:04:05.123Z POST /api/daily/2026-03-15/runs 201 212.4ms".
void logRequest(std::int64_t nowMs, std::string_view method, std::string_view path, unsigned status, double ms);

// "orvalith-board: <what>".
void logProblem(std::string_view what);

}  // namespace orvalith::board
