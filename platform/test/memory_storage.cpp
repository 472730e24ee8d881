#include "platform/test/memory_storage.h"

namespace orvalith::testing {

std::optional<std::string> MemoryStorage::read(std::string_view key) {
  if (refuseReads) return std::nullopt;
  const auto it = items.find(key);
  if (it == items.end()) return std::nullopt;
  return it->second;
}

bool MemoryStorage::write(std::string_view key, std::string_view value) {
  ++writeAttempts;
  if (refuseWrites) return false;
  items.insert_or_assign(std::string(key), std::string(value));
  return true;
}

}  // namespace orvalith::testing
