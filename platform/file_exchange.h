// Files that leave the game and files that come into it: a replay offered
// as a file the player keeps, and a file the player opens (chosen in the
// system's picker or dropped on the window). Bytes come in once per file,
// never per frame.
//
// Who calls: the app controller, on the player's "Export replay", "Import
// replay", "Export progress" and "Import progress". A file the player opens arrives through
// FrontEnd::fileOpened or FrontEnd::fileUnreadable, on the page's thread,
// between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvalith {

// Longer files are not read at all; they arrive as unreadable. No replay
// comes near it (ten minutes of play take well under a megabyte).
inline constexpr std::size_t MAX_OPENED_FILE = 8u << 20;

class FileExchange {
 public:
  virtual ~FileExchange() = default;
  // Hands the bytes to the player as a file named name: a download in the
  // page (the desktop window asks where to save it). The bytes are copied
  // during the call.
  virtual void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // Opens the system's file picker, offering the kinds of file in accept
  // (file name endings and media types, comma-separated, as
  // ".orvr,application/octet-stream"); what the player chooses arrives
  // later, and nothing arrives when the picker is cancelled. Must be called
  // from inside the handler of a user gesture (a click), or the page refuses.
  virtual void pickFile(std::string_view accept) = 0;
};

}  // namespace orvalith
