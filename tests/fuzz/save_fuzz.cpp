// Any bytes as a stored save. Loading never crashes; the text written back is
// valid JSON that loads to the same text; members the record does not know
// come back with their stored values and order; a text the JSON parser
// refuses gives the defaults. Texts in memory that are not UTF-8 still write
// valid JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "progress/browser_json.h"
#include "progress/save_record.h"

namespace {

using Json = nlohmann::ordered_json;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "save_fuzz: %s\n", what);
  std::abort();
}

bool isKnown(const std::string& name, std::initializer_list<std::string_view> known) {
  for (std::string_view k : known) {
    if (k == name) return true;
  }
  return false;
}

// Lists and objects, counting the outermost.
int depthOf(const Json& j) {
  int deepest = 0;
  if (j.is_structured()) {
    for (const Json& child : j) deepest = std::max(deepest, depthOf(child));
    ++deepest;
  }
  return deepest;
}

// Every member of `stored` outside `known` is in `written` with an equal
// value, in the same order.
void requireUnknownKept(const Json& stored, const Json& written, std::initializer_list<std::string_view> known) {
  auto out = written.begin();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    if (isKnown(it.key(), known)) continue;
    while (out != written.end() && out.key() != it.key()) ++out;
    require(out != written.end(), "an unknown member was lost or moved");
    require(out.value() == it.value(), "an unknown member changed");
  }
}

// The loader's view of the input through nlohmann's own parser: it accepts
// the same texts, and members repeat and nest the same way.
void checkAgainstParser(std::string_view text, const std::string& written) {
  const Json stored = Json::parse(orvalith::asStrictJson(text), nullptr, /*allow_exceptions=*/false);
  if (stored.is_discarded() || !stored.is_object()) {
    require(written == orvalith::saveToJson(orvalith::defaultSave()), "an unreadable text did not give the defaults");
    return;
  }
  // The loader drops what nests deeper than this.
  if (depthOf(stored) > 64) return;
  const Json out = Json::parse(written);
  requireUnknownKept(stored, out, {"v", "gold", "forge", "heroes", "hero", "best", "daily", "runs", "wins", "settings"});
  const struct {
    const char* name;
    std::initializer_list<std::string_view> known;
  } parts[] = {{"best", {"time", "kills", "level"}},
               {"daily", {"key", "best"}},
               {"settings", {"sound", "music", "shake", "numbers"}}};
  for (const auto& part : parts) {
    const auto it = stored.find(part.name);
    if (it != stored.end() && it->is_object()) requireUnknownKept(*it, out.at(part.name), part.known);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvalith::SaveRecord record = orvalith::saveFromJson(text);
  const std::string written = orvalith::saveToJson(record);
  require(Json::accept(written), "the written text is not JSON");
  require(orvalith::saveToJson(orvalith::saveFromJson(written)) == written, "the written text does not load to itself");
  checkAgainstParser(text, written);

  // The same bytes as texts set in memory, which nothing has checked.
  const std::string bytes(text.substr(0, 64));
  record.hero = bytes;
  record.heroes.push_back(bytes);
  record.daily.key = bytes;
  record.setForgeLevel(bytes, 1);
  require(Json::accept(orvalith::saveToJson(record)), "texts in memory made the written text invalid");
  return 0;
}
