// The check-ins the board took, by ticket (board/checkin.h), in the
// database, so that any server sharing it sees those another took.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "board/checkin.h"
#include "board/store/sql_connection.h"

namespace orvalith::board {

enum class CheckInResult {
  Taken,     // kept, or a check-in of that frame was kept before (the first stays)
  TooMany,   // the ticket has MAX_CHECK_INS_PER_TICKET already
};

class CheckInStore {
 public:
  explicit CheckInStore(SqlConnection& db) : db_(db) {}

  CheckInResult add(std::string_view ticketId, const CheckIn& checkIn);
  // The ticket's check-ins in the order of their frames.
  std::vector<CheckIn> of(std::string_view ticketId);
  // Forgets check-ins the board took before beforeMs; returns how many.
  std::int64_t forgetOlder(std::int64_t beforeMs);

 private:
  SqlConnection& db_;
};

}  // namespace orvalith::board
