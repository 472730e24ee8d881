// Any request to the board's submission handler: a refusal with a reason,
// or a run kept (201), never a crash, never a server error.
//
// The input: one byte of switches, then five lines (the path's day, the
// ticket, the name, the player id, the content type), then the body. Each
// switch replaces its field with a good one, so that inputs get past the
// ticket's signature and on to the replay and the store: bit 0 a ticket
// signed by the handler's key two hours before its clock, bit 1 the day of
// that clock, bit 2 a name, bit 3 a player id (a fresh one each time, so
// runs are kept), bit 4 the replay's content type, bit 5 the ticket of the
// input before (a retry, or another file on a used ticket). The clock stands
// at noon (UTC) on the day of the daily replay in the seed corpus.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "board/store/board_store.h"
#include "board/store/migrations.h"
#include "board/store/sqlite_connection.h"
#include "board/submission.h"
#include "board/ticket.h"

namespace {

using namespace orvalith::board;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "board_submission_fuzz: %s\n", what);
  std::abort();
}

constexpr std::int64_t NOON = 1773489600000;  // 2026-03-14T12:00:00Z
constexpr std::int64_t HOUR_MS = 3600000;

// The next line of rest (without its "\n"); rest then starts after it.
std::string_view line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

struct Handler {
  TicketSigner tickets{std::vector<std::uint8_t>(32, 9)};
  SqliteConnection db{":memory:"};
  BoardStore store{db};
  std::uint64_t players = 0;
  std::string lastTicket;
  Handler() { migrate(db, NOON); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Handler handler;
  if (size == 0) return 0;
  const std::uint8_t switches = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string day(line(rest));
  std::string ticket(line(rest));
  std::string name(line(rest));
  std::string player(line(rest));
  std::string contentType(line(rest));
  const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());

  const std::int64_t now = NOON + HOUR_MS;
  if (switches & 1) ticket = handler.tickets.issue(now - 2 * HOUR_MS);
  if (switches & 2) day = "2026-03-14";
  if (switches & 4) name = "Fuzz";
  if (switches & 8) {
    const std::string n = std::to_string(++handler.players);
    player = std::string(32 - n.size(), '0') + n;
  }
  if (switches & 16) contentType = "application/octet-stream";
  if (switches & 32) ticket = handler.lastTicket;
  handler.lastTicket = ticket;

  CheckedSubmission checked;
  ApiAnswer answer;
  if (auto refusal = checkSubmission(day, SubmissionHeaders{contentType, ticket, name, player}, body.size(),
                                     handler.tickets, now, checked)) {
    answer = refusalAnswer(*refusal);
  } else {
    const std::atomic<bool> stays{false};
    const CompletedSubmission done = completeSubmission(checked, body, handler.store, now, false, stays);
    answer = done.answer;
    require(!done.boardChanged || answer.status == 201, "the board changed without a kept run");
  }
  require(answer.status == 201 || (answer.status >= 400 && answer.status < 500), "not a refusal nor a kept run");
  const auto json = nlohmann::json::parse(answer.body, nullptr, false);
  require(json.is_object(), "an answer that is no JSON object");
  if (answer.status == 201) {
    require(json.contains("rank") && json.contains("score") && json.contains("fingerprint"),
            "a 201 without its fields");
  } else {
    require(json.contains("error") && !json["error"].get<std::string>().empty(), "a refusal without its reason");
  }
  return 0;
}
