#pragma once
// The level's floor in square cells, each open or blocked for the player's capsule and clear or
// opaque to a watcher's sight, and the cells a walk from the start reaches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/levelmap/Footprint.h"
#include "platform/physics/Bounds.h"

namespace app {

class FootGrid {
 public:
  using Cell = std::size_t;

  static constexpr float kCell = 0.25f;
  /// The player's capsule: its radius, and the band above the floor where an obstacle stops
  /// it. The round foot rides over edges up to kLowest (the motor's tallest step, walking);
  /// anything taller is a wall.
  static constexpr float kRadius = 0.3f;
  static constexpr float kLowest = 0.28f;
  static constexpr float kHighest = 2.0f;
  /// Floors larger than this on a side are refused rather than rasterised.
  static constexpr float kMaxSide = 1000.0f;

  /// ground: the floor's bounds; its top is the height the band is measured from.
  FootGrid(const platform::Bounds& ground, const std::vector<Footprint>& solids);

  /// Whether p lies over the floor.
  bool OnFloor(const platform::Vector3& p) const;
  /// Walks from p to every open cell joined to it side by side; false when p's cell is blocked
  /// or off the floor.
  bool FloodFrom(const platform::Vector3& p);
  /// Whether a reached cell has its centre inside the footprint (or, for a footprint smaller
  /// than a cell, is the cell under its centre).
  bool Reaches(const Footprint& area) const;
  /// Whether a solid stands in the capsule's band.
  bool InBand(const Footprint& f) const;

  int width() const { return nx_; }
  int depth() const { return nz_; }
  std::size_t cellCount() const { return blocked_.size(); }
  std::optional<Cell> CellOf(const platform::Vector3& p) const;
  /// The cell's centre on the floor plane (x, z).
  platform::Vector2 CentreOf(Cell c) const {
    return Centre(static_cast<int>(c % static_cast<std::size_t>(nx_)),
                  static_cast<int>(c / static_cast<std::size_t>(nx_)));
  }
  /// Column and row of a floor point, unclamped.
  platform::Vector2 GridPoint(platform::Vector2 p) const { return (p - min_) / kCell; }
  /// The capsule's centre cannot stand here.
  bool Blocked(Cell c) const { return blocked_[c] != 0; }
  /// The last FloodFrom walked here.
  bool Reached(Cell c) const { return reached_[c] != 0; }
  /// A solid in the band reaches within half a cell of the centre: it stops sight lines near the floor.
  bool Opaque(Cell c) const { return opaque_[c] != 0; }
  /// Whether the capsule can walk the straight line between two cell centres.
  bool Walkable(Cell a, Cell b) const;
  /// Visits the cells a segment on the floor crosses, in order, until visit returns false;
  /// returns the point where it stopped (b when it ran to the end, a when a is off the floor).
  /// However far b lies, only the cells on the floor are walked.
  template <class F>
  platform::Vector2 Walk(platform::Vector2 a, platform::Vector2 b, F&& visit) const;
  /// Cuts the segment a-b to the floor grown by margin metres on every side, keeping its way;
  /// false when no part of it lies there or an end is not a finite point.
  bool Clip(platform::Vector2& a, platform::Vector2& b, float margin) const;
  /// A polygon's corners on the floor in grid units; when any lies far off the floor the polygon
  /// is first cut to the floor grown by a cell. Empty when a corner is not a finite point.
  void GridPolygon(std::span<const platform::Vector2> corners, std::vector<platform::Vector2>& out) const;
  /// A column or row of the grid for a coordinate in grid units, held to one past either edge.
  static int Index(float x, int cells) {
    return x >= 0.0f ? static_cast<int>(std::min(std::floor(x), static_cast<float>(cells))) : -1;
  }

 private:
  /// Whether a point in grid units lies over the floor.
  bool Inside(platform::Vector2 g) const {
    return g.x >= 0.0f && g.y >= 0.0f && g.x < static_cast<float>(nx_) && g.y < static_cast<float>(nz_);
  }
  /// Whether a point in grid units lies within a floor's size of it (false when not a number).
  bool Near(platform::Vector2 g) const {
    const auto w = static_cast<float>(nx_);
    const auto h = static_cast<float>(nz_);
    return g.x >= -w && g.y >= -h && g.x <= 2 * w && g.y <= 2 * h;
  }
  platform::Vector2 Centre(int i, int j) const;
  template <class F>
  void ForCellsNear(const Footprint& f, float margin, F&& visit) const;

  platform::Vector2 min_{0.0f};
  float floorTop_ = 0.0f;
  int nx_ = 0;
  int nz_ = 0;
  std::vector<std::uint8_t> blocked_;
  std::vector<std::uint8_t> opaque_;
  std::vector<std::uint8_t> reached_;
};

template <class F>
platform::Vector2 FootGrid::Walk(platform::Vector2 a, platform::Vector2 b, F&& visit) const {
  // Cell by cell along the segment (a grid traversal), so no thin wall is stepped over.
  const platform::Vector2 ga = GridPoint(a);
  if (!Inside(ga)) return a;  // from off the floor (or from nowhere) nothing is crossed
  platform::Vector2 gb = GridPoint(b);
  if (!Near(gb)) {
    // Far off the floor: ended just past its edge, the way unchanged, so the cell indices stay small.
    platform::Vector2 from = a;
    if (!Clip(from, b, kCell)) return a;
    gb = GridPoint(b);
  }
  int i = static_cast<int>(std::floor(ga.x));
  int j = static_cast<int>(std::floor(ga.y));
  const int iEnd = Index(gb.x, nx_);
  const int jEnd = Index(gb.y, nz_);
  const platform::Vector2 d = gb - ga;
  const int si = d.x > 0 ? 1 : -1;
  const int sj = d.y > 0 ? 1 : -1;
  const float inf = 1e30f;
  const float dx = d.x != 0 ? std::abs(1.0f / d.x) : inf;
  const float dz = d.y != 0 ? std::abs(1.0f / d.y) : inf;
  float tx = d.x != 0 ? (d.x > 0 ? (static_cast<float>(i) + 1 - ga.x) : (ga.x - static_cast<float>(i))) * dx : inf;
  float tz = d.y != 0 ? (d.y > 0 ? (static_cast<float>(j) + 1 - ga.y) : (ga.y - static_cast<float>(j))) * dz : inf;
  const int steps = std::abs(iEnd - i) + std::abs(jEnd - j);
  float entered = 0.0f;  // fraction of the segment where the current cell begins
  for (int n = 0; n <= steps; ++n) {
    if (i < 0 || j < 0 || i >= nx_ || j >= nz_) return a + (b - a) * std::min(1.0f, entered);
    const Cell c = static_cast<Cell>(j) * static_cast<Cell>(nx_) + static_cast<Cell>(i);
    if (!visit(c)) return a + (b - a) * std::min(1.0f, entered);
    if (tx < tz) {
      entered = tx;
      i += si;
      tx += dx;
    } else {
      entered = tz;
      j += sj;
      tz += dz;
    }
  }
  return b;
}

}  // namespace app
