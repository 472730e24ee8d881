/*
 * Runs the operator's two database commands from the command line. optionsOf turns the words after
 * the command's name into a map of options; runModeration checks them against the command's needed
 * set, validates the URL and the day or player id, then connects, migrates the schema and calls
 * the store. Argument faults return with the message filled in rather than throwing, and SqlError
 * is caught and reported as status 1.
 */
#include "board/moderation.h"

#include <algorithm>
#include <map>
#include <memory>

#include "board/player_fields.h"
#include "board/store/board_store.h"
#include "board/store/database_url.h"
#include "board/store/migrations.h"
#include "sim/daily.h"

namespace orvalith::board {

namespace {

constexpr std::string_view REMOVE = "remove-entry";
constexpr std::string_view BLOCK = "block-player";

// "--name value" or "--name=value" pairs; false, with the reason, for
// anything else.
bool optionsOf(const std::vector<std::string_view>& args, std::map<std::string, std::string, std::less<>>& out,
               std::string& error) {
  // Starts at 1, past the command's name; a repeated option keeps its last value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view value;
    if (!name.starts_with("--")) {
      error = "unexpected argument " + std::string(name);
      return false;
    }
    // The split is at the first '=', so "--reason=a=b" has the reason "a=b"; "--db=" gives an
    // empty value, refused later as missing.
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = std::string(name) + " needs a value";
      return false;
    }
    out[std::string(name)] = std::string(value);
  }
  return true;
}

std::string usage() {
  return "usage: orvalith-board remove-entry --db URL --day YYYY-MM-DD --fingerprint XXXX-XXXX --reason TEXT\n"
         "       orvalith-board block-player --db URL --player ID --reason TEXT";
}

}  // namespace

bool isModerationCommand(std::string_view first) { return first == REMOVE || first == BLOCK; }

int runModeration(const std::vector<std::string_view>& args, const UtcClock& clock, std::string& message) {
  std::map<std::string, std::string, std::less<>> options;
  std::string error;
  if (args.empty() || !optionsOf(args, options, error)) {
    message = error + "\n" + usage();
    return 2;
  }
  const bool remove = args[0] == REMOVE;
  const std::vector<std::string_view> needed =
      remove ? std::vector<std::string_view>{"--db", "--day", "--fingerprint", "--reason"}
             : std::vector<std::string_view>{"--db", "--player", "--reason"};
  // Options not listed for this command are refused before missing ones are looked for, so a
  // mistyped name is reported as unknown rather than as a needed option missing.
  for (const auto& [name, value] : options) {
    if (std::find(needed.begin(), needed.end(), name) == needed.end()) {
      message = "unknown option " + name + "\n" + usage();
      return 2;
    }
  }
  for (const std::string_view name : needed) {
    // An empty value counts as missing.
    if (!options.contains(name) || options.find(name)->second.empty()) {
      message = std::string(name) + " is needed\n" + usage();
      return 2;
    }
  }
  const std::optional<DatabaseUrl> url = parseDatabaseUrl(options.find("--db")->second);
  if (!url) {
    message = "--db takes sqlite:PATH or postgresql://...";
    return 2;
  }
  const std::string& reason = options.find("--reason")->second;
  std::string player;
  if (remove) {
    if (!isDateKey(options.find("--day")->second)) {
      message = "--day takes a day as YYYY-MM-DD";
      return 2;
    }
  } else if (!checkPlayerId(options.find("--player")->second, player, error)) {
    message = error;
    return 2;
  }
  try {
    const std::unique_ptr<SqlConnection> db = connect(*url);
    // migrate runs before BoardStore touches any table.
    migrate(*db, clock.nowMs());
    BoardStore store(*db);
    if (remove) {
      const std::string& day = options.find("--day")->second;
      const std::string& fingerprint = options.find("--fingerprint")->second;
      // The fingerprint is passed as typed; false from removeEntry means no standing entry
      // matched, which exits 1 rather than 2.
      if (!store.removeEntry(day, fingerprint, reason)) {
        message = "no standing entry " + fingerprint + " on the board of " + day;
        return 1;
      }
      message = "removed " + fingerprint + " from the board of " + day + ": " + reason;
      return 0;
    }
    const std::int64_t removed = store.blockPlayer(player, reason, clock.nowMs());
    message = "blocked " + player + " (" + std::to_string(removed) + " entries removed): " + reason;
    return 0;
  } catch (const SqlError& e) {
    message = std::string("database: ") + e.what();
    return 1;
  }
}

}  // namespace orvalith::board
