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
  if (!refusedPrefix.empty() && key.starts_with(refusedPrefix)) return false;
  items.insert_or_assign(std::string(key), std::string(value));
  return true;
}

void MemoryStorage::remove(std::string_view key) {
  const auto it = items.find(key);
  if (it != items.end()) items.erase(it);
}

}  // namespace orvalith::testing
