// The file that "Export progress" writes and "Import progress" reads, which
// moves a player's progress between browsers, devices and the desktop
// program: a small JSON object naming its kind and version, the record
// exactly as it is stored, and any stored text that could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "progress/save_record.h"

namespace orvalith {

// "orvalith-progress-{day}.json", day a daily key (the UTC date).
std::string progressFileName(std::string_view day);
// The file's text: the record as stored, the day it was exported and, when
// there is one, the unreadable text kept beside it.
std::string progressFileText(const SaveRecord& record, const std::optional<std::string>& unreadable,
                             std::string_view day);
// The record a file holds, read by the rules of a stored record; none for a
// file that is not a progress file of this game (or of a newer version), with
// the reason in refusal, written for the player.
std::optional<SaveRecord> readProgressFile(std::span<const std::uint8_t> bytes, std::string& refusal);

}  // namespace orvalith
