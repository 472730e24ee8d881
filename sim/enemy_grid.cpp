#include "sim/enemy_grid.h"

namespace orvalith {

std::uint64_t EnemyGrid::hash(std::int64_t k) {
  auto z = static_cast<std::uint64_t>(k);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void EnemyGrid::rebuild(const std::vector<Enemy>& enemies) {
  // Keep the table at most a quarter full so probes stay short; it only grows.
  std::size_t want = 64;
  while (want < enemies.size() * 4) want *= 2;
  if (slots_.size() < want) {
    slots_.assign(want, Slot{});
    stamp_ = 0;
  }
  if (next_.size() < enemies.size()) next_.resize(enemies.size());
  if (++stamp_ == 0) {
    // The stamp wrapped: old slots could look current again.
    for (Slot& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const Enemy& e = enemies[i];
    if (!e.alive) continue;
    const int idx = static_cast<int>(i);
    Slot& s = slotFor(key(cellOf(e.x), cellOf(e.y)));
    next_[i] = NO_ENEMY;
    if (s.head == NO_ENEMY) {
      s.head = idx;
    } else {
      next_[s.tail] = idx;
    }
    s.tail = idx;
  }
}

EnemyGrid::Slot& EnemyGrid::slotFor(std::int64_t k) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.stamp != stamp_) {
      s = Slot{k, NO_ENEMY, NO_ENEMY, stamp_};
      return s;
    }
    if (s.key == k) return s;
  }
}

int EnemyGrid::head(std::int64_t k) const {
  if (slots_.empty()) return NO_ENEMY;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.stamp != stamp_) return NO_ENEMY;
    if (s.key == k) return s.head;
  }
}

std::vector<int> EnemyGrid::cellList(std::int64_t k) const {
  std::vector<int> out;
  for (int i = head(k); i != NO_ENEMY; i = next_[i]) out.push_back(i);
  return out;
}

}  // namespace orvalith
