/*
 * Keeps each ticket's check-ins in the checkins table through a SqlConnection. add counts the
 * ticket's rows before inserting one; of reads them back ordered by frame and parses every text
 * cell into a CheckIn; forgetOlder deletes by server_ms. Digests are written as hex text and read
 * back as base 16.
 */
#include "board/store/checkin_store.h"

#include <string>

#include "base/number_text.h"
#include "sim/digest.h"

namespace orvalith::board {

CheckInResult CheckInStore::add(std::string_view ticketId, const CheckIn& c) {
  const std::vector<SqlRow> count = db_.run("SELECT COUNT(*) FROM checkins WHERE ticket = $1", {ticketId});
  // The count is read before the insert, so a ticket already at the limit is refused even for a
  // frame it already has.
  if (std::stoll(count.at(0).at(0)) >= MAX_CHECK_INS_PER_TICKET) return CheckInResult::TooMany;
  db_.run(
      "INSERT INTO checkins (ticket, frame, game_time, recorded_ms, digest, server_ms)"
      " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (ticket, frame) DO NOTHING",
      {ticketId, static_cast<std::int64_t>(c.frame), c.time, c.recordedMs, digestHex(c.digest), c.serverMs});
  return CheckInResult::Taken;
}

std::vector<CheckIn> CheckInStore::of(std::string_view ticketId) {
  const std::vector<SqlRow> rows = db_.run(
      "SELECT frame, game_time, recorded_ms, digest, server_ms FROM checkins WHERE ticket = $1 ORDER BY frame",
      {ticketId});
  std::vector<CheckIn> out;
  out.reserve(rows.size());
  for (const SqlRow& r : rows) {
    CheckIn c;
    c.frame = std::stoull(r.at(0));
    c.time = parseDecimal(r.at(1)).value_or(0);
    c.recordedMs = std::stoll(r.at(2));
    c.digest = std::stoull(r.at(3), nullptr, 16);
    c.serverMs = std::stoll(r.at(4));
    out.push_back(c);
  }
  return out;
}

std::int64_t CheckInStore::forgetOlder(std::int64_t beforeMs) {
  return static_cast<std::int64_t>(
      db_.run("DELETE FROM checkins WHERE server_ms < $1 RETURNING frame", {beforeMs}).size());
}

}  // namespace orvalith::board
