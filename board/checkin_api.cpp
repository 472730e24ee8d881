// POST /api/daily/checkin: a daily run being played tells the board where it
// is (board/checkin.h). The board stamps it with its clock as it comes, on
// the network thread, and keeps it on a worker, where every server sharing
// the database finds it at submission.
#include "board/board_api.h"
#include "board/checkin.h"
#include "board/store/checkin_store.h"

namespace orvalith::board {

void BoardApi::checkIn(ApiRequest request, const Reply& reply) {
  if (limited(checkInsByAddress_, request.address, reply)) return;
  // The time it came, not the time a worker got to it.
  const std::int64_t now = clock_.nowMs();
  if (request.body.size() > CHECK_IN_MAX_BYTES) return reply(refusalAnswer({413, "a check-in is at most 1 KiB"}));
  if (request.ticket.empty()) return reply(refusalAnswer({403, "the run has no ticket"}));
  Ticket ticket;
  switch (tickets_.check(request.ticket, now, ticket)) {
    case TicketFault::Unknown:
      return reply(refusalAnswer({403, "unknown ticket"}));
    case TicketFault::Expired:
      return reply(refusalAnswer({403, "the ticket has expired"}));
    case TicketFault::None:
      break;
  }
  std::string error;
  const std::string_view body(reinterpret_cast<const char*>(request.body.data()), request.body.size());
  std::optional<CheckIn> taken = parseCheckIn(body, error);
  if (!taken) return reply(refusalAnswer({400, error}));
  taken->serverMs = now;
  onWorker(
      workers_,
      [id = ticket.id, c = *taken](BoardStore& store) {
        if (store.ticketUsed(id)) return refusalAnswer({409, "the run of this ticket was already sent"});
        if (CheckInStore(store.connection()).add(id, c) == CheckInResult::TooMany) {
          return refusalAnswer({409, "the ticket has all the check-ins it takes"});
        }
        return ApiAnswer{200, "{\"ok\":true}"};
      },
      reply);
}

}  // namespace orvalith::board
