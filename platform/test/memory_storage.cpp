/*
 * Keeps stored texts in the public items map; write counts the attempt, then checks the refusal
 * switches and a quota counted over keys and texts together.
 */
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
  const auto old = items.find(key);
  const std::size_t freed = old == items.end() ? 0 : old->first.size() + old->second.size();
  // The old entry's bytes are freed first: with capacity 10 and "a"="xyz" stored, writing
  // "a"="abcdefghi" needs 4-4+1+9=10 and fits.
  if (used() - freed + key.size() + value.size() > capacity) return false;
  items.insert_or_assign(std::string(key), std::string(value));
  return true;
}

std::size_t MemoryStorage::used() const {
  std::size_t n = 0;
  for (const auto& [k, v] : items) n += k.size() + v.size();
  return n;
}

void MemoryStorage::remove(std::string_view key) {
  const auto it = items.find(key);
  if (it != items.end()) items.erase(it);
}

}  // namespace orvalith::testing
