/*
 * Writes the export file by joining JSON fragments as text, and reads it back through
 * parseSaveJson. The reader checks kind, version and the save member in that order before handing
 * the save to saveFromParsed. The save and runs are embedded as saveToJson and runsToJson produce
 * them, so the file holds the record in its stored form. Reading the runs is a separate pass over
 * the same bytes.
 */
#include "progress/progress_file.h"

#include "progress/save_json.h"

namespace orvalith {

namespace {

constexpr const char* KIND = "orvalith-progress";
// Raised only when a file's meaning changes; a reader refuses files newer
// than itself rather than guess.
constexpr int VERSION = 1;

// Quotes text as a JSON string; invalid UTF-8 becomes U+FFFD instead of throwing.
std::string jsonText(std::string_view text) {
  return SaveJson(std::string(text)).dump(-1, ' ', false, SaveJson::error_handler_t::replace);
}

}  // namespace

std::string progressFileName(std::string_view day) {
  std::string name = "orvalith-progress-";
  name += day;
  name += ".json";
  return name;
}

std::string progressFileText(const SaveRecord& record, const std::optional<std::string>& unreadable,
                             std::string_view day, const std::vector<PastRun>& runs) {
  std::string text = "{\"kind\":";
  text += jsonText(KIND);
  text += ",\"version\":";
  text += std::to_string(VERSION);
  text += ",\"exported\":";
  text += jsonText(day);
  text += ",\"save\":";
  text += saveToJson(record);
  if (unreadable) {
    text += ",\"unreadable\":";
    text += jsonText(*unreadable);
  }
  text += ",\"runs\":";
  text += runsToJson(runs);
  text += "}\n";
  return text;
}

std::optional<SaveRecord> readProgressFile(std::span<const std::uint8_t> bytes, std::string& refusal) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<SaveJson> file = parseSaveJson(text);
  // Called only after file has been checked in the first condition below, which short-circuits
  // before any call.
  const auto member = [&](const char* name) -> const SaveJson* {
    const auto it = file->find(name);
    return it == file->end() ? nullptr : &*it;
  };
  if (!file || !file->is_object() || !member("kind") || *member("kind") != KIND) {
    refusal = "This file is not orvalith progress. A progress file is made with \"Export progress\".";
    return std::nullopt;
  }
  const SaveJson* version = member("version");
  if (!version || !version->is_number()) {
    refusal = "This progress file is damaged: it does not say its version.";
    return std::nullopt;
  }
  // Compared as a double, so 1.5 or 2 is refused, while 1, 0 or a negative version is read.
  if (version->get<double>() > VERSION) {
    refusal = "This progress file was made by a newer version of orvalith.";
    return std::nullopt;
  }
  const SaveJson* save = member("save");
  if (!save || !save->is_object()) {
    refusal = "This progress file is damaged: it holds no saved progress.";
    return std::nullopt;
  }
  return saveFromParsed(*save);
}

std::optional<std::vector<PastRun>> readProgressFileRuns(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<SaveJson> file = parseSaveJson(text);
  if (!file || !file->is_object()) return std::nullopt;
  const auto runs = file->find("runs");
  if (runs == file->end() || !runs->is_array()) return std::nullopt;
  // The array is dumped back to text so runsFromJson applies its usual rules: bad entries are
  // skipped and the count is capped at KEPT_RUNS.
  return runsFromJson(runs->dump(-1, ' ', false, SaveJson::error_handler_t::replace));
}

}  // namespace orvalith
