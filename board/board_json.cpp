/*
 * Builds the API's JSON bodies with nlohmann ordered_json, so keys come out in the order written,
 * and dumps them compactly through text.
 */
#include "board/board_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvalith::board {

using Json = nlohmann::ordered_json;

namespace {

// Invalid UTF-8 (a refusal may quote a file's bytes) becomes U+FFFD rather
// than an exception.
std::string text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string errorJson(std::string_view reason) { return text(Json{{"error", reason}}); }

std::string readyJson(std::string_view why) {
  if (why.empty()) return text(Json{{"ready", true}});
  return text(Json{{"ready", false}, {"error", why}});
}

std::string ticketJson(std::string_view ticket, std::string_view day) {
  return text(Json{{"ticket", ticket}, {"day", day}});
}

std::string submittedJson(int rank, std::int64_t score, std::string_view fingerprint, bool best) {
  return text(Json{{"rank", rank}, {"score", score}, {"fingerprint", fingerprint}, {"best", best}});
}

std::string forgeJson(const ForgeLevels& forge) {
  Json levels = Json::object();
  // Keys are each upgrade's id, taken in FORGE_UPGRADES order, and each value is that upgrade's
  // level as an int.
  for (std::size_t i = 0; i < FORGE_COUNT; ++i) levels[FORGE_UPGRADES[i].id] = static_cast<int>(forge[i]);
  return text(levels);
}

std::string entryJson(const BoardEntry& entry, int rank) {
  // A removed entry shows only its reason, name and fingerprint, with no rank.
  if (!entry.removed.empty()) {
    return text(Json{{"removed", entry.removed}, {"name", entry.name}, {"fingerprint", entry.fingerprint}});
  }
  // entry.forge is stored as JSON text and parsed without exceptions. Anything that is not an
  // object, including a parse failure, becomes {}.
  Json forge = Json::parse(entry.forge, nullptr, false);
  if (!forge.is_object()) forge = Json::object();
  return text(Json{{"rank", rank},
                   {"name", entry.name},
                   {"score", entry.score},
                   {"time", entry.seconds},
                   {"kills", entry.kills},
                   {"level", entry.level},
                   {"won", entry.won},
                   {"hero", entry.hero},
                   {"forge", std::move(forge)},
                   {"fingerprint", entry.fingerprint}});
}

// The entries are already JSON texts, so they are spliced in rather than parsed again: the
// {"day":...} object loses its closing brace and gains the array. For example, limit 2 over three
// entries yields {"day":...,"entries":[e0,e1]}.
std::string boardJson(std::string_view day, const std::vector<std::string>& entries, std::size_t limit) {
  std::string out = text(Json{{"day", day}});
  out.pop_back();  // the closing brace
  out += ",\"entries\":[";
  const std::size_t n = std::min(limit, entries.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += entries[i];
  }
  out += "]}";
  return out;
}

}  // namespace orvalith::board
