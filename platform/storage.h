// Local key-value storage of texts (the browser's localStorage). Every call
// may fail (storage disabled, full, refused); failures never throw.
//
// Who calls: the save record, once at start-up (read) and on every store;
// the replay store, when a run ends, when a replay is watched and to drop
// replays it no longer keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalith {

class Storage {
 public:
  virtual ~Storage() = default;
  // The stored text, or nothing when absent or unreadable.
  virtual std::optional<std::string> read(std::string_view key) = 0;
  // False when the platform refused the write; nothing else happens then.
  virtual bool write(std::string_view key, std::string_view value) = 0;
  // Forgets the key and its text; a missing key or a refusal changes nothing.
  virtual void remove(std::string_view key) = 0;
};

}  // namespace orvalith
