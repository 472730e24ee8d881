/*
 * Builds the HTTP requests for the daily board's endpoints and reads its JSON answers into typed
 * results. Every answer body goes through objectOf, and each field through a typed accessor that
 * yields nothing for a missing or wrongly typed value, so a body that is not the board's JSON
 * reads as empty and counts as no answer. All requests start from one builder that joins origin
 * and path and sets the default timeout; check-ins, submissions and replay downloads then set
 * their own.
 */
#include "progress/board_protocol.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "sim/digest.h"

namespace orvalith {

namespace {

using Json = nlohmann::json;

HttpRequest request(std::string_view method, std::string_view origin, std::string_view path) {
  HttpRequest r;
  r.method = method;
  r.url.assign(origin);
  r.url += path;
  r.timeoutMs = BOARD_TIMEOUT_MS;
  return r;
}

// For day d and rest "/runs" the path is /api/daily/d/runs; both parts are appended as given, with
// no escaping.
std::string dayPath(std::string_view day, std::string_view rest) {
  std::string path = "/api/daily/";
  path += day;
  path += rest;
  return path;
}

// The answer's body as a JSON object, or null when it is none.
Json objectOf(const HttpAnswer& answer) {
  // Parsing with exceptions off gives a discarded value on bad JSON instead of throwing; that and
  // any non-object both become null, and find on null finds nothing, so every accessor below
  // yields nothing.
  Json j = Json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
  return j.is_object() ? j : Json();
}

std::optional<std::string> textAt(const Json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<double> numberAt(const Json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // Non-finite numbers are refused too, so a score or time read here is never infinite or NaN.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A whole number from 0 that an int holds.
std::optional<int> countAt(const Json& j, const char* name) {
  const std::optional<double> v = numberAt(j, name);
  // 2147483647 is INT_MAX; e.g. 3 passes, while 3.5, -1 and 3e9 give nothing.
  if (!v || *v < 0 || *v > 2147483647.0 || *v != std::floor(*v)) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<bool> flagAt(const Json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<BoardEntry> entryOf(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  BoardEntry e;
  const auto rank = countAt(j, "rank");
  const auto name = textAt(j, "name");
  const auto score = numberAt(j, "score");
  const auto time = numberAt(j, "time");
  const auto kills = countAt(j, "kills");
  const auto level = countAt(j, "level");
  const auto won = flagAt(j, "won");
  const auto hero = textAt(j, "hero");
  const auto fingerprint = textAt(j, "fingerprint");
  // All nine fields are required; one missing or mistyped field drops the whole entry.
  if (!rank || !name || !score || !time || !kills || !level || !won || !hero || !fingerprint) return std::nullopt;
  e.rank = *rank;
  e.name = *name;
  e.score = *score;
  e.time = *time;
  e.kills = *kills;
  e.level = *level;
  e.won = *won;
  e.hero = *hero;
  e.fingerprint = *fingerprint;
  return e;
}

}  // namespace

HttpRequest healthRequest(std::string_view origin) { return request("GET", origin, "/api/health"); }

HttpRequest ticketRequest(std::string_view origin, std::string_view player) {
  HttpRequest r = request("POST", origin, "/api/daily/ticket");
  r.headers.emplace_back("X-Orvalith-Player", player);
  return r;
}

HttpRequest checkInRequest(std::string_view origin, std::string_view ticket, const CheckInPoint& point) {
  HttpRequest r = request("POST", origin, "/api/daily/checkin");
  r.headers.emplace_back("X-Orvalith-Ticket", ticket);
  // The time as the shortest text that reads back as the same double: the
  // board compares it with the replayed run's own.
  const std::string body = Json{{"frame", point.frame},
                                {"time", point.time},
                                {"recordedMs", point.recordedMs},
                                {"digest", digestHex(point.digest)}}
                               .dump();
  // The body carries the JSON text's bytes, with frame, time and recordedMs as JSON numbers.
  r.body.assign(body.begin(), body.end());
  // A check-in that comes late witnesses nothing: no point waiting long.
  r.timeoutMs = CHECK_IN_EVERY_S * 1000;
  return r;
}

HttpRequest submitRequest(std::string_view origin, std::string_view day, std::string_view ticket,
                          std::string_view name, std::string_view player, std::span<const std::uint8_t> replay) {
  HttpRequest r = request("POST", origin, dayPath(day, "/runs"));
  r.headers.emplace_back("X-Orvalith-Ticket", ticket);
  r.headers.emplace_back("X-Orvalith-Name", name);
  r.headers.emplace_back("X-Orvalith-Player", player);
  r.body.assign(replay.begin(), replay.end());
  r.timeoutMs = BOARD_SEND_TIMEOUT_MS;
  return r;
}

HttpRequest boardRequest(std::string_view origin, std::string_view day) {
  // The limit rides in the query, e.g. /api/daily/d/board?limit=200 with the current
  // BOARD_READ_LIMIT.
  return request("GET", origin, dayPath(day, "/board?limit=" + std::to_string(BOARD_READ_LIMIT)));
}

HttpRequest boardReplayRequest(std::string_view origin, std::string_view day, std::string_view fingerprint) {
  std::string rest = "/runs/";
  rest += fingerprint;
  // The fingerprint goes into the path as given, e.g. /api/daily/d/runs/3F9A-0C21, and the
  // download gets the long send timeout.
  HttpRequest r = request("GET", origin, dayPath(day, rest));
  r.timeoutMs = BOARD_SEND_TIMEOUT_MS;
  return r;
}

bool boardHealthy(const HttpAnswer& answer) {
  // flagAt gives an optional, so the comparison holds only when ok is present and is the boolean
  // true.
  return answer.status == 200 && flagAt(objectOf(answer), "ok") == true;
}

std::optional<std::string> ticketOf(const HttpAnswer& answer) {
  if (answer.status != 200) return std::nullopt;
  std::optional<std::string> ticket = textAt(objectOf(answer), "ticket");
  // An empty ticket string counts as no ticket.
  if (ticket && ticket->empty()) return std::nullopt;
  return ticket;
}

std::optional<std::vector<BoardEntry>> boardEntriesOf(const HttpAnswer& answer, std::string_view day) {
  if (answer.status != 200) return std::nullopt;
  const Json j = objectOf(answer);
  // An answer for another day, or with no day text, gives nothing, since an empty optional never
  // equals day.
  if (textAt(j, "day") != day) return std::nullopt;
  const auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array()) return std::nullopt;
  std::vector<BoardEntry> out;
  for (const Json& e : *entries) {
    // One entry the game cannot read is left out; the others still show.
    if (std::optional<BoardEntry> entry = entryOf(e)) out.push_back(std::move(*entry));
  }
  return out;
}

std::optional<std::string> refusalOf(const HttpAnswer& answer) {
  // Only 4xx and 5xx answers can be refusals; status 0, 2xx or 3xx gives nothing, as does an empty
  // error text.
  if (answer.status < 400) return std::nullopt;
  std::optional<std::string> reason = textAt(objectOf(answer), "error");
  if (reason && reason->empty()) return std::nullopt;
  return reason;
}

SendOutcome sendOutcomeOf(const HttpAnswer& answer) {
  SendOutcome out;
  // A 201 whose body lacks any of rank, score, fingerprint or best falls through to Unreachable,
  // like no answer at all.
  if (answer.status == 201) {
    const Json j = objectOf(answer);
    const auto rank = countAt(j, "rank");
    const auto score = numberAt(j, "score");
    const auto fingerprint = textAt(j, "fingerprint");
    const auto best = flagAt(j, "best");
    if (rank && score && fingerprint && best) {
      out.kind = SendOutcome::Kind::Ranked;
      out.rank = *rank;
      out.score = *score;
      out.fingerprint = *fingerprint;
      out.best = *best;
      return out;
    }
  } else if (std::optional<std::string> reason = refusalOf(answer)) {
    out.kind = SendOutcome::Kind::Refused;
    out.reason = std::move(*reason);
    // E.g. a 503 refusal gives retry true, while a 403 refusal gives false.
    out.retry = answer.status == 429 || answer.status >= 500;
    return out;
  }
  // Anything else, including status 0 and a 4xx without error text, counts as Unreachable with
  // retry set.
  out.kind = SendOutcome::Kind::Unreachable;
  out.retry = true;
  return out;
}

}  // namespace orvalith
