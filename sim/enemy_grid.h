// Uniform grid over the live enemies, rebuilt from scratch twice per step so
// neighbourhood queries look at a few cells instead of the whole pool.
// Cells are GRID_CELL square; within a cell, enemies keep pool order, and a
// query walks x cells ascending, then y cells ascending. That visiting order
// decides which neighbours count and which enemy a weapon hits first, so it is
// part of the game's behaviour, not an implementation detail.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/content.h"
#include "sim/records.h"
#include "sim/sim_math.h"

namespace orvalith {

class EnemyGrid {
 public:
  // Unique for cells -2048..2047 on both axes; farther out two cells may share
  // a key, which only adds candidates that the distance test rejects.
  static std::int64_t key(std::int64_t cx, std::int64_t cy) { return (cx + 2048) * 4096 + (cy + 2048); }
  static std::int64_t cellOf(double v) { return static_cast<std::int64_t>(std::floor(v / GRID_CELL)); }

  // Files every live enemy of the pool, in pool order, under its cell.
  void rebuild(const std::vector<Enemy>& enemies);

  // Calls visit(index) for every enemy alive at the moment of its visit whose
  // centre lies within r + e.r of (x, y), touching included. Positions are the
  // enemies' current ones; the cells are those of the last rebuild.
  template <class Visit>
  void near(const std::vector<Enemy>& enemies, double x, double y, double r, Visit&& visit) const {
    const double reach = r + GRID_CELL;
    const std::int64_t x0 = cellOf(x - reach), x1 = cellOf(x + reach);
    const std::int64_t y0 = cellOf(y - reach), y1 = cellOf(y + reach);
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
      for (std::int64_t cy = y0; cy <= y1; ++cy) {
        for (int i = head(key(cx, cy)); i != NO_ENEMY; i = next_[i]) {
          const Enemy& e = enemies[i];
          if (!e.alive) continue;
          const double reachE = r + e.r;
          if (dist2(x, y, e.x, e.y) <= reachE * reachE) visit(i);
        }
      }
    }
  }

  // Enemy indices filed under a key, in pool order (for inspection and tests).
  std::vector<int> cellList(std::int64_t k) const;

 private:
  struct Slot {
    std::int64_t key = 0;
    int head = NO_ENEMY;
    int tail = NO_ENEMY;
    std::uint32_t stamp = 0;  // a slot is in use only when it equals stamp_
  };

  int head(std::int64_t k) const;
  Slot& slotFor(std::int64_t k);
  static std::uint64_t hash(std::int64_t k);

  std::vector<Slot> slots_;  // open addressing, size a power of two
  std::vector<int> next_;    // per pool index: the next enemy in its cell
  std::uint32_t stamp_ = 0;
};

}  // namespace orvalith
