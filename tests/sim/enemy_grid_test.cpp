// The grid's answers checked against a scan of the whole pool, on layouts that
// take each of its paths: the dense table, the hash fallback for a box that is
// too large or leaves the range of unique keys, and crowds placed so that
// cells of one crowd share keys with cells of another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/enemy_grid.h"
#include "sim/seeded_random.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

// Cells (cx, cy) and (cx + 1, cy - 4096) share a key, so a point and the point
// one cell right and this far down fall under the same key.
constexpr double KEY_WRAP = 4096 * GRID_CELL;
constexpr double EDGE = 2048 * GRID_CELL;  // the key range is [-EDGE, EDGE) on both axes

// Radii of the enemy kinds, elites included, and the reaches the game queries
// with (0 for a bare point).
constexpr double ENEMY_RADII[] = {11, 12, 15, 26, 41.6, 54, 62};
constexpr double REACHES[] = {0, 8, 18, 110, 260};

struct Cluster {
  double x, y;    // centre
  double spread;  // half-width of the square the enemies are drawn from
  int count;
};

struct Scenario {
  const char* name;
  std::vector<Cluster> clusters;
};

// Draws a coordinate, often moved to the very bottom or the very top of its
// cell, so that the cells in use depend only on the drawn range.
double coordinate(SeededRandom& rng, double centre, double spread) {
  const double v = rng.range(centre - spread, centre + spread);
  const double bottom = std::floor(v / GRID_CELL) * GRID_CELL;
  switch (rng.nextInt(0, 3)) {
    case 0: return bottom;
    case 1: return std::nextafter(bottom + GRID_CELL, -std::numeric_limits<double>::infinity());
    default: return v;
  }
}

std::vector<Enemy> makePool(const Scenario& s, std::uint32_t seed) {
  SeededRandom rng(seed);
  std::vector<Enemy> pool;
  for (const Cluster& c : s.clusters) {
    for (int n = 0; n < c.count; ++n) {
      Enemy e;
      e.alive = c.count == 1 || !rng.chance(0.1);  // free slots in between, but a straggler lives
      e.x = coordinate(rng, c.x, c.spread);
      e.y = coordinate(rng, c.y, c.spread);
      e.r = ENEMY_RADII[rng.pickIndex(static_cast<int>(std::size(ENEMY_RADII)))];
      pool.push_back(e);
    }
  }
  // A free slot far away, which nothing may file or visit.
  Enemy gone;
  gone.x = gone.y = 1e7;
  pool.insert(pool.begin() + static_cast<std::ptrdiff_t>(pool.size() / 2), gone);
  return pool;
}

// What near promises for a pool that has not moved since the rebuild: every
// live enemy within reach, ordered by cell (x, then y), then by pool index.
std::vector<int> scan(const std::vector<Enemy>& pool, double x, double y, double r) {
  std::vector<int> hits;
  for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
    const Enemy& e = pool[static_cast<std::size_t>(i)];
    if (e.alive && dist2(x, y, e.x, e.y) <= (r + e.r) * (r + e.r)) hits.push_back(i);
  }
  const auto cellOrder = [&](int a, int b) {
    const Enemy& ea = pool[static_cast<std::size_t>(a)];
    const Enemy& eb = pool[static_cast<std::size_t>(b)];
    const std::int64_t ax = EnemyGrid::cellOf(ea.x), bx = EnemyGrid::cellOf(eb.x);
    if (ax != bx) return ax < bx;
    return EnemyGrid::cellOf(ea.y) < EnemyGrid::cellOf(eb.y);
  };
  std::stable_sort(hits.begin(), hits.end(), cellOrder);
  return hits;
}

std::int64_t keyOf(const Enemy& e) { return EnemyGrid::key(EnemyGrid::cellOf(e.x), EnemyGrid::cellOf(e.y)); }

struct Query {
  double x, y, r;
};

// Around every enemy: its centre, a point nearby, a cell corner, the two spots
// where it would just touch, and the two spots one key wrap away whose cells
// share its key.
std::vector<Query> queriesAround(const std::vector<Enemy>& pool, std::uint32_t seed) {
  SeededRandom rng(seed ^ 0x5EEDu);
  std::vector<Query> out;
  const auto reach = [&] { return REACHES[rng.pickIndex(static_cast<int>(std::size(REACHES)))]; };
  for (const Enemy& e : pool) {
    out.push_back({e.x, e.y, reach()});
    out.push_back({e.x + rng.range(-2, 2) * GRID_CELL, e.y + rng.range(-2, 2) * GRID_CELL, reach()});
    out.push_back({std::floor(e.x / GRID_CELL) * GRID_CELL, std::floor(e.y / GRID_CELL) * GRID_CELL, reach()});
    const double r = reach();
    out.push_back({e.x + r + e.r, e.y, r});
    out.push_back({e.x, e.y - (r + e.r), r});
    out.push_back({e.x + GRID_CELL, e.y - KEY_WRAP, reach()});
    out.push_back({e.x - GRID_CELL, e.y + KEY_WRAP, reach()});
  }
  return out;
}

std::vector<int> nearVisits(const EnemyGrid& grid, const std::vector<Enemy>& pool, const Query& q) {
  std::vector<int> out;
  grid.near(pool, q.x, q.y, q.r, [&](int i) { out.push_back(i); });
  return out;
}

std::vector<int> snapshotVisits(const EnemyGrid& grid, const Query& q, std::size_t limit) {
  std::vector<int> out;
  grid.nearWhileSnapshot(q.x, q.y, q.r, [&](int i) {
    out.push_back(i);
    return out.size() < limit;
  });
  return out;
}

std::string describe(const Query& q) {
  return "query (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ") r " + std::to_string(q.r);
}

// Compares near, nearWhileSnapshot (whole and stopped after one visit) and
// cellList with the scan; stops at the first query that differs so one fault
// does not bury the log.
void expectMatchesScan(const EnemyGrid& grid, const std::vector<Enemy>& pool, const std::vector<Query>& queries) {
  for (const Enemy& e : pool) {
    const std::int64_t k = keyOf(e);
    std::vector<int> want;
    for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
      if (pool[static_cast<std::size_t>(i)].alive && keyOf(pool[static_cast<std::size_t>(i)]) == k) want.push_back(i);
    }
    ASSERT_EQ(grid.cellList(k), want) << "key " << k;
  }
  for (const Query& q : queries) {
    const std::vector<int> want = scan(pool, q.x, q.y, q.r);
    ASSERT_EQ(nearVisits(grid, pool, q), want) << describe(q);
    ASSERT_EQ(snapshotVisits(grid, q, std::numeric_limits<std::size_t>::max()), want) << describe(q);
    const std::vector<int> first(want.begin(), want.begin() + std::min<std::ptrdiff_t>(1, std::ssize(want)));
    ASSERT_EQ(snapshotVisits(grid, q, 1), first) << describe(q);
  }
}

TEST(EnemyGrid, QueriesMatchAScanOnEveryLayout) {
  const std::vector<Scenario> scenarios = {
      // Only the far free slot: nothing filed, every query empty.
      {"nobody alive", {}},
      // A compact box across the origin: the dense table.
      {"dense around the origin", {{0, 0, 300, 80}}},
      // Dense boxes hard against the edges of the key range, so queries spill
      // past it and their outer cells' keys name cells inside the box.
      {"dense at the low corner of the key range", {{-EDGE + 150, -EDGE + 150, 150, 60}}},
      {"dense at the high corner of the key range", {{EDGE - 150, EDGE - 150, 149, 60}}},
      // One straggler makes the box too large for a table.
      {"straggler inside the key range", {{-40, 30, 300, 60}, {1e5, -1e5, 0, 1}}},
      {"straggler beyond the key range", {{-40, 30, 300, 60}, {-3e6, 2e6, 0, 1}}},
      // A box small enough for a table, but beyond the range of unique keys.
      {"crowd beyond the key range", {{-4e5, 6e5, 300, 150}}},
      // Two crowds whose cells pair up on shared keys, one straddling the low
      // y edge of the key range and the other the high one.
      {"crowds sharing keys across the key range's y edge",
       {{-100, -EDGE, 200, 70}, {-100 - GRID_CELL, -EDGE + KEY_WRAP, 200, 70}}},
      // The same, both crowds far outside the range at negative coordinates.
      {"crowds sharing keys far out",
       {{-5e5, -3e5, 150, 50}, {-5e5 + GRID_CELL, -3e5 - KEY_WRAP, 150, 50}}},
  };
  // One grid for everything, as in a run: each rebuild must forget the last,
  // whichever layout that used and however large its pool was.
  EnemyGrid grid;
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    for (const Scenario& s : scenarios) {
      SCOPED_TRACE(std::string(s.name) + ", seed " + std::to_string(seed));
      std::vector<Enemy> pool = makePool(s, seed);
      const std::vector<Query> queries = queriesAround(pool, seed);
      grid.rebuild(pool);
      grid.snapshot(pool);
      expectMatchesScan(grid, pool, queries);
      if (HasFatalFailure()) return;

      // Kills after the rebuild: near sees them at once, the snapshot once
      // each is refreshed.
      SeededRandom rng(seed);
      for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
        if (rng.chance(0.3)) {
          pool[static_cast<std::size_t>(i)].alive = false;
          grid.refresh(pool, i);
        }
      }
      for (const Query& q : queries) {
        const std::vector<int> want = scan(pool, q.x, q.y, q.r);
        ASSERT_EQ(nearVisits(grid, pool, q), want) << describe(q);
        ASSERT_EQ(snapshotVisits(grid, q, std::numeric_limits<std::size_t>::max()), want) << describe(q);
      }
    }
  }
}

// Positions no run reaches (a hostile state, say) are filed and queried like
// any other: enemies there are never found from an ordinary position, and the
// crowd around them is found exactly as if they were absent.
TEST(EnemyGrid, NonFiniteAndFarPositionsStayOutOfOrdinaryQueries) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<Enemy> pool = makePool({"crowd", {{0, 0, 300, 60}}}, 7);
  const double odd[][2] = {{NaN, 0}, {0, NaN}, {INF, 10}, {-INF, -INF}, {1e300, 1e300}, {-1e300, 5}, {1e17, -1e17}};
  for (const auto& at : odd) {
    Enemy e;
    e.alive = true;
    e.x = at[0];
    e.y = at[1];
    e.r = 15;
    pool.insert(pool.begin() + 3, e);
  }
  std::vector<Query> queries = queriesAround(pool, 7);
  for (const auto& at : odd) queries.push_back({at[0], at[1], 18});
  queries.push_back({NaN, NaN, 260});
  EnemyGrid grid;
  for (int layout = 0; layout < 2; ++layout) {
    SCOPED_TRACE(layout == 0 ? "with the crowd" : "the odd ones alone");
    grid.rebuild(pool);
    grid.snapshot(pool);
    expectMatchesScan(grid, pool, queries);
    if (HasFatalFailure()) return;
    for (Enemy& e : pool) {
      if (std::abs(e.x) < 1e6 && std::abs(e.y) < 1e6) e.alive = false;
    }
  }
}

}  // namespace
}  // namespace orvalith
