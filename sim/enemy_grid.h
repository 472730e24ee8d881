// Uniform grid over the live enemies, rebuilt from scratch twice per step so
// neighbourhood queries look at a few cells instead of the whole pool.
// Cells are GRID_CELL square; within a cell, enemies keep pool order, and a
// query walks x cells ascending, then y cells ascending. That visiting order
// decides which neighbours count and which enemy a weapon hits first, so it is
// part of the game's behaviour, not an implementation detail.
//
// Layout: the rebuild sorts the live enemies by cell (a stable counting sort,
// so pool order survives within a cell) into one array, and each cell owns a
// contiguous run of it. Usually the occupied cells form a compact box; then a
// dense table of run starts covers the box, laid out column by column, so the
// cells of one x column that a query wants are adjacent and their enemies form
// one run. A box too large for a table (a straggler far from the crowd) or
// leaving the range where cell keys are unique falls back to a hash table
// from cell key to run, which keeps the key's meaning exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/content.h"
#include "sim/records.h"
#include "sim/sim_math.h"

namespace orvalith {

class EnemyGrid {
 public:
  // Unique for cells MIN_CELL..MAX_CELL on both axes; farther out two cells
  // may share a key, which only adds candidates that the distance test
  // rejects.
  static constexpr std::int64_t MIN_CELL = -2048;
  static constexpr std::int64_t MAX_CELL = 2047;
  // Cells lie within -FAR_CELL..FAR_CELL on both axes, so a key never
  // overflows. A coordinate beyond that (about 7e16 units out, or infinite)
  // counts as the far cell on its side, and NaN as the positive far cell: no
  // query from an ordinary position reaches those, and the distance test
  // rejects a non-finite position wherever it is found.
  static constexpr std::int64_t FAR_CELL = std::int64_t{1} << 50;
  static std::int64_t key(std::int64_t cx, std::int64_t cy) { return (cx + 2048) * 4096 + (cy + 2048); }
  // floor(v / GRID_CELL), taken by truncating to an integer and stepping
  // down for a negative fraction: every quotient in range converts exactly,
  // and this is cheaper than flooring as a double first.
  static std::int64_t cellOf(double v) {
    const double q = v / GRID_CELL;
    if (q >= -static_cast<double>(FAR_CELL) && q <= static_cast<double>(FAR_CELL)) {
      const auto t = static_cast<std::int64_t>(q);
      return static_cast<double>(t) > q ? t - 1 : t;
    }
    return q < 0 ? -FAR_CELL : FAR_CELL;
  }

  // Files every live enemy of the pool, in pool order, under its cell.
  void rebuild(const std::vector<Enemy>& enemies);

  // Calls visit(index) for every enemy alive at the moment of its visit whose
  // centre lies within r + e.r of (x, y), touching included. Positions are the
  // enemies' current ones; the cells are those of the last rebuild.
  template <class Visit>
  void near(const std::vector<Enemy>& enemies, double x, double y, double r, Visit&& visit) const {
    walk(x, y, r, [&](Span span) {
      for (int k = span.begin; k < span.end; ++k) {
        const int i = order_[static_cast<std::size_t>(k)];
        const Enemy& e = enemies[static_cast<std::size_t>(i)];
        if (!e.alive) continue;
        const double reachE = r + e.r;
        if (dist2(x, y, e.x, e.y) <= reachE * reachE) visit(i);
      }
      return true;
    });
  }

  // A compact copy of what the candidate test reads (position, radius,
  // liveness) of every filed enemy, stored in cell order so a query reads it
  // front to back instead of jumping through the pool. It is exact only while
  // its owner reports every change: take it with snapshot after the rebuild,
  // call refresh(i) after enemy i moves or dies, and snapshot again after
  // anything that may have moved or killed others. The horde's own update
  // holds to that; other callers use near.
  void snapshot(const std::vector<Enemy>& enemies);
  void refresh(const std::vector<Enemy>& enemies, int i) {
    const auto index = static_cast<std::size_t>(i);
    if (index < placeOf_.size() && placeOf_[index] >= 0) {
      copy_[static_cast<std::size_t>(placeOf_[index])] = copyOf(enemies, i);
    }
  }

  // near answered from the snapshot, the same visits in the same order as
  // long as the snapshot is exact, except that it stops as soon as visit
  // returns false: for a caller whose later visits could change nothing.
  template <class Visit>
  void nearWhileSnapshot(double x, double y, double r, Visit&& visit) const {
    walk(x, y, r, [&](Span span) {
      const Copy* end = copy_.data() + span.end;
      for (const Copy* c = copy_.data() + span.begin; c != end; ++c) {
        const double reachE = r + c->r;
        if (dist2(x, y, c->x, c->y) <= reachE * reachE && !visit(c->enemy)) return false;
      }
      return true;
    });
  }

  // Enemy indices filed under a key, in pool order (for inspection and tests).
  std::vector<int> cellList(std::int64_t k) const;

 private:
  // A stretch [begin, end) of order_.
  struct Span {
    int begin = 0;
    int end = 0;
  };

  struct Slot {
    std::int64_t key = 0;
    int begin = 0;
    int count = 0;
    std::uint32_t stamp = 0;  // a slot is in use only when it equals stamp_
  };

  // A dead enemy is copied with x NaN, which fails every distance test.
  struct Copy {
    double x = 0, y = 0, r = 0;
    int enemy = NO_ENEMY;  // its pool index, so a query need not look it up
  };

  // Hands the runs of the query's cells to eachSpan in visiting order, while
  // it returns true.
  template <class EachSpan>
  void walk(double x, double y, double r, EachSpan&& eachSpan) const {
    const double reach = r + GRID_CELL;
    const std::int64_t x0 = cellOf(x - reach), x1 = cellOf(x + reach);
    const std::int64_t y0 = cellOf(y - reach), y1 = cellOf(y + reach);
    if (dense_ && x0 >= MIN_CELL && x1 <= MAX_CELL && y0 >= MIN_CELL && y1 <= MAX_CELL) {
      // Every queried cell has its own key, so only the part of the query
      // inside the box holds anyone, and the wanted cells of one column are
      // adjacent: their enemies form one run.
      const std::int64_t fromX = x0 > boxX0_ ? x0 : boxX0_;
      const std::int64_t toX = x1 < boxX0_ + boxW_ - 1 ? x1 : boxX0_ + boxW_ - 1;
      const std::int64_t fromY = (y0 > boxY0_ ? y0 : boxY0_) - boxY0_;
      const std::int64_t toY = (y1 < boxY0_ + boxH_ - 1 ? y1 : boxY0_ + boxH_ - 1) - boxY0_;
      if (fromY > toY) return;
      for (std::int64_t cx = fromX; cx <= toX; ++cx) {
        const auto column = static_cast<std::size_t>((cx - boxX0_) * boxH_);
        if (!eachSpan(Span{start_[column + static_cast<std::size_t>(fromY)],
                           start_[column + static_cast<std::size_t>(toY) + 1]})) {
          return;
        }
      }
      return;
    }
    // Farther out, key by key, so that cells sharing a key share candidates.
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
      for (std::int64_t cy = y0; cy <= y1; ++cy) {
        if (!eachSpan(spanOfKey(key(cx, cy)))) return;
      }
    }
  }

  Span spanOfKey(std::int64_t k) const;
  void fileDense();
  void place(int enemy, int at);
  static Copy copyOf(const std::vector<Enemy>& enemies, int i) {
    const Enemy& e = enemies[static_cast<std::size_t>(i)];
    if (!e.alive) return {std::numeric_limits<double>::quiet_NaN(), 0, 0, i};
    return {e.x, e.y, e.r, i};
  }
  void fileHashed(std::size_t poolSize);
  std::size_t slotFor(std::int64_t k);
  static std::uint64_t hash(std::int64_t k);

  // The live enemies of the last rebuild, sorted by cell, pool order within
  // one; filed_ of them are in use.
  int filed_ = 0;
  std::vector<int> order_;
  std::vector<int> placeOf_;  // per pool index: its place in order_, or -1
  std::vector<Copy> copy_;    // the snapshot, parallel to order_
  // Scratch of the rebuild, per live enemy in pool order: its index and cell.
  std::vector<int> liveIndex_;
  std::vector<std::int64_t> liveX_, liveY_;

  // Dense layout: cell (cx, cy) of the box is number (cx - boxX0_) * boxH_ +
  // (cy - boxY0_), and its run is [start_[n], start_[n + 1]).
  bool dense_ = false;
  std::int64_t boxX0_ = 0, boxY0_ = 0, boxW_ = 0, boxH_ = 0;
  std::vector<int> start_;
  std::vector<int> cursor_;  // scratch of the counting sort

  // Hashed layout: open addressing, size a power of two.
  std::vector<Slot> slots_;
  std::vector<std::size_t> liveSlot_;  // scratch: the slot of each live enemy
  std::uint32_t stamp_ = 0;
};

}  // namespace orvalith
