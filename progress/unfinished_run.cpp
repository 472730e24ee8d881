/*
 * Keeps the run being played as one JSON object in its own storage item, with the recording and
 * snapshot as base64 text. Loading checks each field through parsed, finiteNumber and text, and
 * removes an item that lacks a required one; unfinishedRunOwner only reads.
 */
#include "progress/unfinished_run.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/base64.h"

namespace orvalith {

namespace {

using Json = nlohmann::ordered_json;

// Never throws: absent or unreadable text, or JSON that is no object, gives null, on which find
// misses, so every field read fails.
Json parsed(const std::optional<std::string>& text) {
  if (!text) return Json();
  Json j = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  return j.is_object() ? j : Json();
}

bool finiteNumber(const Json& j, const char* name, double& out) {
  const auto it = j.find(name);
  // out is written only on success, so a failing read leaves the caller's default in place.
  if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>())) return false;
  out = it->get<double>();
  return true;
}

bool text(const Json& j, const char* name, std::string& out) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool storeUnfinishedRun(Storage& storage, const UnfinishedRun& run) {
  Json j = Json::object();
  j["owner"] = run.owner;
  j["hero"] = run.hero;
  j["t"] = run.t;
  j["level"] = run.level;
  j["kills"] = run.kills;
  j["boss"] = run.boss;
  j["replay"] = base64Encode(run.replay);
  if (!run.snapshot.empty()) j["snapshot"] = base64Encode(run.snapshot);
  // replace turns invalid UTF-8 in the strings into replacement characters instead of making dump
  // throw.
  if (storage.write(UNFINISHED_RUN_KEY, j.dump(-1, ' ', false, Json::error_handler_t::replace))) return true;
  storage.remove(UNFINISHED_RUN_KEY);
  return false;
}

std::optional<UnfinishedRun> loadUnfinishedRun(Storage& storage) {
  const std::optional<std::string> stored = storage.read(UNFINISHED_RUN_KEY);
  if (!stored) return std::nullopt;
  const Json j = parsed(stored);
  UnfinishedRun run;
  std::string replay;
  std::optional<ReplayBytes> bytes;
  // The chain stops at the first missing or wrong field; owner, hero, t, level, kills and a
  // decodable replay are required, and bytes holds the recording only once base64Decode succeeded.
  if (text(j, "owner", run.owner) && text(j, "hero", run.hero) && finiteNumber(j, "t", run.t) &&
      finiteNumber(j, "level", run.level) && finiteNumber(j, "kills", run.kills) && text(j, "replay", replay) &&
      (bytes = base64Decode(replay))) {
    run.replay = std::move(*bytes);
    // Both only speed the resume up or dress the HUD: without them (an item
    // kept before they were, or a damaged one) the recording alone brings
    // the run back.
    text(j, "boss", run.boss);
    std::string snapshot;
    std::optional<std::vector<std::uint8_t>> snapshotBytes;
    if (text(j, "snapshot", snapshot) && (snapshotBytes = base64Decode(snapshot))) {
      run.snapshot = std::move(*snapshotBytes);
    }
    return run;
  }
  storage.remove(UNFINISHED_RUN_KEY);
  return std::nullopt;
}

std::string unfinishedRunOwner(Storage& storage) {
  std::string owner;
  text(parsed(storage.read(UNFINISHED_RUN_KEY)), "owner", owner);
  return owner;
}

void forgetUnfinishedRun(Storage& storage) { storage.remove(UNFINISHED_RUN_KEY); }

}  // namespace orvalith
