// Native test double of local storage: a map of texts that can be told to
// refuse reads and/or writes, the way a browser does with storage disabled,
// full or blocked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/storage.h"

namespace orvalith::testing {

class MemoryStorage final : public Storage {
 public:
  std::optional<std::string> read(std::string_view key) override;
  bool write(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;

  // Set freely by tests.
  std::map<std::string, std::string, std::less<>> items;
  bool refuseReads = false;   // read() answers nothing, even for a stored key
  bool refuseWrites = false;  // write() returns false and leaves items alone
  int writeAttempts = 0;      // every write() call, refused or not
  // When set, writes to keys that start with it are refused, as a full
  // storage refuses a text too long for the room left.
  std::string refusedPrefix;
  // The room in bytes (keys and texts together), as a browser's quota: a
  // write that would need more is refused.
  std::size_t capacity = SIZE_MAX;
  std::size_t used() const;
};

}  // namespace orvalith::testing
