// The daily board's API as the game speaks it: the request for each call
// (its address, headers and body) and what each answer means. The board is
// orvalith-board, reached at an origin the app controller chooses; an answer
// that is not the board's own JSON (a static web host's page, a proxy's
// error) counts as no board at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

namespace orvalith {

// How long the game waits for the board: a quick call, and a submission,
// which the board answers only once it has replayed the whole run.
inline constexpr double BOARD_TIMEOUT_MS = 10000;
inline constexpr double BOARD_SEND_TIMEOUT_MS = 60000;
// How many entries of a day's board are read: the first ones are shown, and
// the player's own entry is looked for among all of them.
inline constexpr int BOARD_READ_LIMIT = 200;
// Seconds of play between two check-ins of a daily run being played: the
// board ranks a run only when it heard from it, on pace with its own clock,
// at least every 12 s of play (so one check-in lost on the way is forgiven).
inline constexpr double CHECK_IN_EVERY_S = 5;

// Is a board there: GET /api/health.
HttpRequest healthRequest(std::string_view origin);
// A ticket for the daily run that starts now: POST /api/daily/ticket, with
// the player's id, by which the board limits how often one player asks.
HttpRequest ticketRequest(std::string_view origin, std::string_view player);
// Where a daily run being played is, as the board is told while it plays.
struct CheckInPoint {
  std::uint64_t frame = 0;      // frames the run has shown, this one included
  double time = 0;              // its game time (Run::t)
  std::int64_t recordedMs = 0;  // milliseconds since it started, pauses included
  std::uint64_t digest = 0;     // sim/digest.h of its state after the frame
};
// POST /api/daily/checkin under the run's ticket.
HttpRequest checkInRequest(std::string_view origin, std::string_view ticket, const CheckInPoint& point);
// A daily run's replay sent to the board of its day.
HttpRequest submitRequest(std::string_view origin, std::string_view day, std::string_view ticket,
                          std::string_view name, std::string_view player, std::span<const std::uint8_t> replay);
// The first BOARD_READ_LIMIT entries of a day's board.
HttpRequest boardRequest(std::string_view origin, std::string_view day);
// The replay of the entry with this fingerprint on a day's board.
HttpRequest boardReplayRequest(std::string_view origin, std::string_view day, std::string_view fingerprint);

// Whether the answer is a board's health: 200 {"ok":true}.
bool boardHealthy(const HttpAnswer& answer);
// The ticket of a ticket answer, or nothing.
std::optional<std::string> ticketOf(const HttpAnswer& answer);

// One run on a day's board, as the board lists it.
struct BoardEntry {
  int rank = 0;
  std::string name;
  double score = 0;
  double time = 0;  // seconds survived
  int kills = 0;
  int level = 0;
  bool won = false;
  std::string hero;         // hero id
  std::string fingerprint;  // "3F9A-0C21"
};

// The entries of a board answer, best first; nothing when the answer is not
// the board of that day.
std::optional<std::vector<BoardEntry>> boardEntriesOf(const HttpAnswer& answer, std::string_view day);

// What became of a run sent to the board.
struct SendOutcome {
  enum class Kind {
    Ranked,       // on the board; rank is the player's entry's
    Refused,      // the board said why not, in reason
    Unreachable,  // no board answered
  };
  Kind kind = Kind::Unreachable;
  int rank = 0;
  double score = 0;  // as the board computed it
  std::string fingerprint;
  bool best = false;   // the run became the player's entry of the day
  std::string reason;  // the board's own words
  // Whether sending it again may go otherwise: unreachable, or the board
  // busy or limiting (429, 5xx).
  bool retry = false;
};
SendOutcome sendOutcomeOf(const HttpAnswer& answer);

// The board's reason for refusing any request, or nothing when the answer
// is not the board's refusal.
std::optional<std::string> refusalOf(const HttpAnswer& answer);

}  // namespace orvalith
