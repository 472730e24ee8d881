// Any bytes as a stored save. Loading never crashes; the text written back is
// valid JSON that loads to the same text; members the record does not know
// come back with their stored values and order; a text the JSON parser
// refuses gives the defaults. Texts in memory that are not UTF-8 still write
// valid JSON. The same bytes as a progress file, and inside one, are read by
// the same rules: an import gives the record a stored text would, and what
// an export writes imports as the same record.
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
#include "progress/progress_file.h"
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

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void checkProgressFile(std::string_view text, const std::string& written) {
  std::string refusal;
  if (const auto imported = orvalith::readProgressFile(bytesOf(std::string(text)), refusal)) {
    const std::string exported = orvalith::progressFileText(*imported, std::nullopt, "2026-01-01", {});
    const auto again = orvalith::readProgressFile(bytesOf(exported), refusal);
    require(again && orvalith::saveToJson(*again) == orvalith::saveToJson(*imported),
            "an exported file does not import as its record");
  } else {
    require(!refusal.empty(), "a refused progress file gave no reason");
  }
  // Inside a file, an object reads as it would from storage (but for one
  // level less of nesting, which the file's own object takes).
  const Json stored = Json::parse(orvalith::asStrictJson(text), nullptr, /*allow_exceptions=*/false);
  if (stored.is_discarded() || !stored.is_object() || depthOf(stored) >= 64) return;
  const std::string file = R"({"kind":"orvalith-progress","version":1,"save":)" + std::string(text) + "}";
  const auto imported = orvalith::readProgressFile(bytesOf(file), refusal);
  require(imported && orvalith::saveToJson(*imported) == written, "a record inside a file read otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvalith::SaveRecord record = orvalith::saveFromJson(text);
  const std::string written = orvalith::saveToJson(record);
  require(Json::accept(written), "the written text is not JSON");
  require(orvalith::saveToJson(orvalith::saveFromJson(written)) == written, "the written text does not load to itself");
  checkAgainstParser(text, written);
  checkProgressFile(text, written);

  // The same bytes as texts set in memory, which nothing has checked.
  const std::string bytes(text.substr(0, 64));
  record.hero = bytes;
  record.heroes.push_back(bytes);
  record.daily.key = bytes;
  record.setForgeLevel(bytes, 1);
  require(Json::accept(orvalith::saveToJson(record)), "texts in memory made the written text invalid");
  return 0;
}
