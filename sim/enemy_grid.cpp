#include "sim/enemy_grid.h"

#include <algorithm>

namespace orvalith {

namespace {

constexpr std::int64_t KEY_SPAN = 4096;  // cells per axis with unique keys

// The dense table costs a word per cell of the box and a pass over it per
// rebuild, so it is used only while that stays in proportion to the pool.
constexpr std::int64_t DENSE_BASE_CELLS = 4096;
constexpr std::int64_t DENSE_CELLS_PER_ENEMY = 8;

std::size_t maxDenseCells(std::size_t pool) {
  return static_cast<std::size_t>(DENSE_BASE_CELLS) + static_cast<std::size_t>(DENSE_CELLS_PER_ENEMY) * pool;
}

}  // namespace

std::uint64_t EnemyGrid::hash(std::int64_t k) {
  auto z = static_cast<std::uint64_t>(k);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void EnemyGrid::rebuild(const std::vector<Enemy>& enemies) {
  // Everything is sized by the pool, so nothing is allocated once it stops
  // growing.
  const std::size_t pool = enemies.size();
  if (liveIndex_.size() < pool) {
    liveIndex_.resize(pool);
    liveX_.resize(pool);
    liveY_.resize(pool);
    order_.resize(pool);
    copy_.resize(pool);
    placeOf_.resize(pool);
  }
  if (start_.size() < maxDenseCells(pool) + 1) {
    start_.resize(maxDenseCells(pool) + 1);
    cursor_.resize(maxDenseCells(pool) + 1);
  }
  std::fill(placeOf_.begin(), placeOf_.end(), -1);
  filed_ = 0;
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (std::size_t i = 0; i < pool; ++i) {
    const Enemy& e = enemies[i];
    if (!e.alive) continue;
    const std::int64_t cx = cellOf(e.x);
    const std::int64_t cy = cellOf(e.y);
    if (filed_ == 0) {
      minX = maxX = cx;
      minY = maxY = cy;
    } else {
      minX = std::min(minX, cx);
      maxX = std::max(maxX, cx);
      minY = std::min(minY, cy);
      maxY = std::max(maxY, cy);
    }
    const auto n = static_cast<std::size_t>(filed_++);
    liveIndex_[n] = static_cast<int>(i);
    liveX_[n] = cx;
    liveY_[n] = cy;
  }

  // Keys are unique inside the key range, so there a box cell and a key name
  // the same cell; outside it only the hash keeps shared keys shared.
  const bool inKeyRange = minX >= MIN_CELL && maxX <= MAX_CELL && minY >= MIN_CELL && maxY <= MAX_CELL;
  dense_ = inKeyRange && static_cast<std::size_t>((maxX - minX + 1) * (maxY - minY + 1)) <= maxDenseCells(pool);
  if (dense_) {
    boxX0_ = minX;
    boxY0_ = minY;
    boxW_ = filed_ == 0 ? 0 : maxX - minX + 1;
    boxH_ = filed_ == 0 ? 0 : maxY - minY + 1;
    fileDense();
  } else {
    fileHashed(pool);
  }
}

void EnemyGrid::fileDense() {
  const auto cells = static_cast<std::size_t>(boxW_ * boxH_);
  const auto count = static_cast<std::size_t>(filed_);
  const auto cellNo = [&](std::size_t n) {
    return static_cast<std::size_t>((liveX_[n] - boxX0_) * boxH_ + (liveY_[n] - boxY0_));
  };
  // Counting sort: sizes, then starts, then each enemy into the next free
  // place of its cell, in pool order.
  std::fill_n(start_.begin(), cells + 1, 0);
  for (std::size_t n = 0; n < count; ++n) ++start_[cellNo(n) + 1];
  for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
  std::copy_n(start_.begin(), cells, cursor_.begin());
  for (std::size_t n = 0; n < count; ++n) place(liveIndex_[n], cursor_[cellNo(n)]++);
}

void EnemyGrid::place(int enemy, int at) {
  order_[static_cast<std::size_t>(at)] = enemy;
  placeOf_[static_cast<std::size_t>(enemy)] = at;
}

void EnemyGrid::fileHashed(std::size_t poolSize) {
  // Keep the table at most a quarter full so probes stay short; it only grows,
  // with the pool.
  std::size_t want = 64;
  while (want < poolSize * 4) want *= 2;
  if (slots_.size() < want) {
    slots_.assign(want, Slot{});
    stamp_ = 0;
  }
  if (liveSlot_.size() < poolSize) liveSlot_.resize(poolSize);
  if (++stamp_ == 0) {
    // The stamp wrapped: old slots could look current again.
    for (Slot& s : slots_) s.stamp = 0;
    stamp_ = 1;
  }
  const auto count = static_cast<std::size_t>(filed_);
  // The same counting sort as the dense layout, over the slots in use.
  for (std::size_t n = 0; n < count; ++n) {
    liveSlot_[n] = slotFor(key(liveX_[n], liveY_[n]));
    ++slots_[liveSlot_[n]].count;
  }
  int begin = 0;
  for (Slot& s : slots_) {
    if (s.stamp != stamp_) continue;
    s.begin = begin;
    begin += s.count;
    s.count = 0;  // counts again as the enemies go in
  }
  for (std::size_t n = 0; n < count; ++n) {
    Slot& s = slots_[liveSlot_[n]];
    place(liveIndex_[n], s.begin + s.count++);
  }
}

std::size_t EnemyGrid::slotFor(std::int64_t k) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.stamp != stamp_) {
      s = Slot{k, 0, 0, stamp_};
      return i;
    }
    if (s.key == k) return i;
  }
}

EnemyGrid::Span EnemyGrid::spanOfKey(std::int64_t k) const {
  if (dense_) {
    // Every filed cell lies in the key range, where a key names one cell.
    if (k < 0 || k >= KEY_SPAN * KEY_SPAN) return {};
    const std::int64_t cx = k / KEY_SPAN + MIN_CELL - boxX0_;
    const std::int64_t cy = k % KEY_SPAN + MIN_CELL - boxY0_;
    if (cx < 0 || cx >= boxW_ || cy < 0 || cy >= boxH_) return {};
    const auto cell = static_cast<std::size_t>(cx * boxH_ + cy);
    return {start_[cell], start_[cell + 1]};
  }
  if (slots_.empty()) return {};
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.stamp != stamp_) return {};
    if (s.key == k) return {s.begin, s.begin + s.count};
  }
}

void EnemyGrid::snapshot(const std::vector<Enemy>& enemies) {
  for (int k = 0; k < filed_; ++k) {
    const auto at = static_cast<std::size_t>(k);
    copy_[at] = copyOf(enemies, order_[at]);
  }
}

std::vector<int> EnemyGrid::cellList(std::int64_t k) const {
  const Span span = spanOfKey(k);
  return {order_.begin() + span.begin, order_.begin() + span.end};
}

}  // namespace orvalith
