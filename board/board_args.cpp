/*
 * Parses command-line options into a ServerSettings one argument at a time, stopping at the first
 * bad one with a one-line message in error. Three flags take no value. Every other option takes
 * its value after "=" or from the next argument, and numeric values are range-checked by
 * wholeNumber.
 */
#include "board/board_args.h"

#include <charconv>

namespace orvalith::board {

namespace {

// Succeeds only when from_chars consumes all of text and the value lies in [min, max]; out is left
// untouched otherwise. For example, "8090" passes for a port, "80x" fails on leftover text, and
// "70000" fails as out of range.
template <class T>
bool wholeNumber(std::string_view text, T min, T max, T& out) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

BoardArgs parseBoardArgs(const std::vector<std::string_view>& args) {
  BoardArgs parsed;
  ServerSettings& s = parsed.settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view value;
    bool hasValue = false;
    // Only an argument starting with "--" and containing "=" splits, at its first "=". For
    // example, "--db=sqlite:a=b" gives name "--db" and value "sqlite:a=b".
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    const auto flag = [&](std::string_view n) { return name == n; };
    // The value-less flags are matched before any value is fetched, so they never consume the
    // following argument.
    if (flag("--help")) {
      parsed.help = true;
      continue;
    }
    if (flag("--no-rate-limits")) {
      // Replaces all seven rate limits with {0, 1} and sets both verification caps to 0, the value
      // overBudget reads as no cap.
      s.api.limits = ApiLimits{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, 0, 0};
      continue;
    }
    if (flag("--no-witness")) {
      s.api.witnessRuns = false;
      continue;
    }
    if (!hasValue) {
      // An option that needs a value but comes last, such as a lone "--port", is an error.
      if (i + 1 >= args.size()) {
        parsed.error = std::string(name) + " needs a value (see --help)";
        return parsed;
      }
      // The next argument becomes the value even when it starts with "--".
      value = args[++i];
    }
    bool ok = true;
    // Each known option sets one field. --allow-origin appends, so repeating it adds origins,
    // while repeating any other option keeps only its last value.
    if (flag("--port"))
      ok = wholeNumber<unsigned short>(value, 0, 65535, s.port);
    else if (flag("--bind"))
      s.bind = value;
    else if (flag("--db"))
      s.database = value;
    else if (flag("--dist"))
      s.dist = value;
    else if (flag("--secret-file"))
      s.secretFile = value;
    else if (flag("--workers"))
      ok = wholeNumber<unsigned>(value, 1, 256, s.workers);
    else if (flag("--queue"))
      ok = wholeNumber<std::size_t>(value, 1, 100000, s.queue);
    else if (flag("--max-connections"))
      ok = wholeNumber<std::size_t>(value, 1, 1000000, s.maxConnections);
    else if (flag("--max-connections-per-address"))
      ok = wholeNumber<std::size_t>(value, 1, 1000000, s.maxConnectionsPerAddress);
    else if (flag("--allow-origin"))
      s.allowedOrigins.emplace_back(value);
    else {
      // An unknown name is reported even when it came with a value.
      parsed.error = "unknown option " + std::string(name) + " (see --help)";
      return parsed;
    }
    // An empty value such as "--bind=" is refused for every option, including the text ones that
    // get no other check.
    if (!ok || value.empty()) {
      parsed.error = "bad value for " + std::string(name) + ": " + std::string(value);
      return parsed;
    }
  }
  return parsed;
}

// Kept as one raw string literal so the help text prints exactly as laid out.
std::string boardUsage() {
  return R"(orvalith-board: the daily board. Verifies submitted daily runs by replaying
them with the game's own simulation, ranks them and serves the page beside
its API on one origin.

  --port N             port to listen on (default 8090; 0: any free port)
  --bind ADDR          address to listen on (default 127.0.0.1)
  --db URL             sqlite:PATH (default sqlite:orvalith-board.sqlite) or
                       postgresql://USER@HOST/DB (any libpq connection URI)
  --dist DIR           the built page, served with its content policy
                       (default dist; must hold index.html)
  --secret-file PATH   the key that signs tickets (default
                       orvalith-board.secret; made, mode 0600, when missing;
                       servers sharing a database share this file)
  --workers N          verification and database threads (default: one per core)
  --queue N            requests waiting for a worker before 503 (default 16 per worker)
  --max-connections N  open connections at most (default 1000)
  --max-connections-per-address N
                       open connections at most from one client address
                       (default 50); behind a load balancer, which is then
                       every client's address, set it to --max-connections
  --allow-origin O     another origin whose pages may call the API (the
                       desktop program's); may be repeated
  --no-witness         rank runs that were not witnessed as they were played
                       (their check-ins are not looked at). For tests on a
                       fast clock and load tests only: never in production.
  --no-rate-limits     no limits of requests or verification per address or
                       player. For load tests only.
  --help               this text

An operator's commands, on the database (no network needed):
  orvalith-board remove-entry --db URL --day YYYY-MM-DD --fingerprint XXXX-XXXX --reason TEXT
  orvalith-board block-player --db URL --player ID --reason TEXT
)";
}

}  // namespace orvalith::board
