// Local key-value storage of texts (the browser's localStorage). Either call
// may fail (storage disabled, full, refused); failures never throw.
//
// Who calls: the save record, once at start-up (read) and on every store.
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
};

}  // namespace orvalith
