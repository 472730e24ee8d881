// The save record's JSON form for the readers inside progress/ that take a
// record out of a larger text (a progress file): the one parser of stored
// text and the one reader of a record from a parsed value. Included by
// progress/ sources only, which keeps the JSON library out of every layer
// above.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "progress/save_record.h"

namespace orvalith {

using SaveJson = nlohmann::ordered_json;

// Parses any text the browser's JSON reader accepts (browser_json.h), with
// lists and objects nested beyond 64 levels dropped; none for anything else.
// Never throws.
std::optional<SaveJson> parseSaveJson(std::string_view text);
// The record read from a parsed value, by the rules of saveFromJson.
SaveRecord saveFromParsed(const SaveJson& parsed);

}  // namespace orvalith
