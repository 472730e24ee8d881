// The file that "Export progress" writes and "Import progress" reads, which
// moves a player's progress between browsers, devices and the desktop
// program: a small JSON object naming its kind and version, the record
// exactly as it is stored, any stored text that could not be read, and the
// history of the last runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/run_history.h"
#include "progress/save_record.h"

namespace orvalith {

// "orvalith-progress-{day}.json", day a daily key (the UTC date).
std::string progressFileName(std::string_view day);
// The file's text: the record as stored, the day it was exported, when
// there is one the unreadable text kept beside it, and the runs (newest
// first).
std::string progressFileText(const SaveRecord& record, const std::optional<std::string>& unreadable,
                             std::string_view day, const std::vector<PastRun>& runs);
// The record a file holds, read by the rules of a stored record; none for a
// file that is not a progress file of this game (or of a newer version), with
// the reason in refusal, written for the player.
std::optional<SaveRecord> readProgressFile(std::span<const std::uint8_t> bytes, std::string& refusal);
// The runs a progress file holds (the entries that read, as
// runsFromJson takes them); none when it holds no list of runs, as a file
// exported before runs were kept holds none.
std::optional<std::vector<PastRun>> readProgressFileRuns(std::span<const std::uint8_t> bytes);

}  // namespace orvalith
