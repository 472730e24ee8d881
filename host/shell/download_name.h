// The file name a download of the page suggests, made safe to offer in a
// save dialog: one plain name inside whatever folder the player picks, never
// a path, never hidden, never a name that reads differently from what it is.
// Pure C++, no toolkit, so it is tested on its own.
#pragma once

#include <string>
#include <string_view>

namespace orvalith::host {

// The longest name most Linux file systems take, in bytes.
inline constexpr std::size_t MAX_FILE_NAME_BYTES = 255;

// What the name becomes:
// - only the part after the last '/' or '\' is kept, so "../x" is "x";
// - control characters, and the marks that reorder or hide text (bidirectional
//   overrides and isolates, zero-width characters), are dropped;
// - characters that other systems refuse in names (< > : " | ? *) and bytes
//   that are not UTF-8 become '_';
// - spaces and dots are trimmed from both ends, so it is never ".", ".." or
//   a hidden file;
// - a name longer than MAX_FILE_NAME_BYTES is cut on a character boundary,
//   keeping a short extension.
// Nothing left gives fallback (which the caller chooses plain).
std::string safeDownloadName(std::string_view suggested, std::string_view fallback);

}  // namespace orvalith::host
