/*
 * Maps request paths to routes: four fixed paths match exactly, and the rest under /api/daily/
 * split into a day segment, a kind segment and, for replays, one id segment. Any other shape
 * yields a default route. boardLimitOf reads the limit parameter of a query string and clamps it.
 */
#include "board/api_route.h"

#include <algorithm>
#include <charconv>

#include "board/board_cache.h"

namespace orvalith::board {

namespace {

constexpr int DEFAULT_LIMIT = 50;

// The segment of path before the next "/" (path then starts after it).
std::string_view nextSegment(std::string_view& path) {
  const std::size_t slash = path.find('/');
  const std::string_view segment = path.substr(0, slash);
  // With no slash the rest becomes a default view whose data() is null, which apiRouteOf uses to
  // tell "no slash" from "a slash with nothing after it".
  path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  return segment;
}

}  // namespace

bool takesMethod(const ApiRoute& route, std::string_view method) {
  // HEAD is accepted wherever GET is.
  return method == route.method || (route.method == "GET" && method == "HEAD");
}

bool isApiPath(std::string_view path) { return path == "/api" || path.starts_with("/api/"); }

ApiRoute apiRouteOf(std::string_view path) {
  using Kind = ApiRoute::Kind;
  if (path == "/api/health") return {Kind::Health, "GET", {}, {}};
  if (path == "/api/ready") return {Kind::Ready, "GET", {}, {}};
  if (path == "/api/daily/ticket") return {Kind::Ticket, "POST", {}, {}};
  if (path == "/api/daily/checkin") return {Kind::CheckIn, "POST", {}, {}};
  constexpr std::string_view daily = "/api/daily/";
  if (!path.starts_with(daily)) return {};
  std::string_view rest = path.substr(daily.size());
  const std::string_view day = nextSegment(rest);
  const std::string_view what = nextSegment(rest);
  // "/api/daily/d/runs/" leaves rest empty but non-null, so more is true and the empty id is
  // refused below.
  const bool more = rest.data() != nullptr;  // a "/" followed the second segment
  if (day.empty()) return {};
  if (what == "board" && !more) return {Kind::Board, "GET", day, {}};
  if (what == "runs" && !more) return {Kind::Submit, "POST", day, {}};
  if (what == "runs" && more && !rest.empty() && rest.find('/') == std::string_view::npos) {
    // "/api/daily/d/runs/abc" gives a Replay of id "abc"; "runs/a/b" is refused because the id
    // holds a slash.
    return {Kind::Replay, "GET", day, rest};
  }
  return {};
}

std::optional<int> boardLimitOf(std::string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Pairs other than limit are skipped, and the first limit pair decides the answer.
    if (!pair.starts_with("limit=")) continue;
    const std::string_view digits = pair.substr(6);
    long long n = 0;
    // from_chars accepts a leading '-' but not '+', so "limit=-5" reaches n < 1 and "limit=+5"
    // fails as invalid.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    // Digits beyond long long's range still ask for the most.
    if (ec == std::errc::result_out_of_range) {
      return digits[0] == '-' ? std::nullopt : std::optional<int>(BOARD_MAX_LIMIT);
    }
    if (n < 1) return std::nullopt;
    // "limit=500" is clamped to BOARD_MAX_LIMIT when that is smaller.
    return static_cast<int>(std::min<long long>(n, BOARD_MAX_LIMIT));
  }
  // A query with no limit pair, including the empty one, gets 50.
  return DEFAULT_LIMIT;
}

}  // namespace orvalith::board
