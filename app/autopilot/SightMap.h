#pragma once
// Which cells of a FootGrid some watcher can see: filled from the shapes a player sees on the
// ground (cones, beams, camera footprints) and from sight lines cast over the grid.
#include <cstdint>
#include <span>
#include <vector>

#include "app/levelmap/FootGrid.h"

namespace app {

class SightMap {
 public:
  using Cell = FootGrid::Cell;

  explicit SightMap(const FootGrid& grid);

  void Clear();
  bool Seen(Cell c) const { return seen_[c] != 0; }
  std::span<const std::uint8_t> cells() const { return seen_; }
  /// The cells of the rows that hold seen cells (empty when none is seen).
  std::span<const std::uint8_t> seenRows() const {
    if (highRow_ < lowRow_) return {};
    const auto w = static_cast<std::size_t>(grid_.width());
    return std::span(seen_).subspan(static_cast<std::size_t>(lowRow_) * w,
                                    static_cast<std::size_t>(highRow_ - lowRow_ + 1) * w);
  }
  /// The index of the first cell of seenRows().
  std::size_t seenRowsStart() const {
    return highRow_ < lowRow_ ? 0 : static_cast<std::size_t>(lowRow_) * static_cast<std::size_t>(grid_.width());
  }

  /// Marks the cells whose centres lie inside a simple polygon on the floor (x, z).
  void FillPolygon(std::span<const platform::Vector2> corners);
  /// What a watcher sees whose eye stands inside a solid: out of it (a radar on its post), or
  /// nothing (a resident indoors).
  enum class Eye { SeesOut, BlindInside };
  /// The one rule for the residents' cones, wherever the autopilot foresees them (as they are,
  /// along their rounds, from a round it hides from): blind indoors, as the game's cones are.
  static constexpr Eye kConeEye = Eye::BlindInside;

  /// A fan of sight from apex: `rays` lines spread evenly over angle degrees about yaw (degrees,
  /// 0 along +z, clockwise seen from above), each stopped by the first opaque cell after any the
  /// apex stands in (or none at all for an eye blind inside), plus reach beyond where they stop.
  void Fan(platform::Vector2 apex, float yaw, float angle, float radius, int rays, float reach = 0.0f,
           Eye eye = Eye::SeesOut);
  void Disc(platform::Vector2 centre, float radius);
  /// A footprint grown by margin on every side.
  void Area(const Footprint& f, float margin);

  /// What entering each cell costs a route: seenCost where seen, nearCost within nearCells
  /// (a square's half side) of a seen cell, else 0.
  void Costs(std::vector<std::uint8_t>& out, std::uint8_t seenCost, std::uint8_t nearCost, int nearCells) const;

  /// The floor direction of a yaw, as the fan reads it.
  static platform::Vector2 Direction(float yawDegrees);
  /// A point's place on the floor plane (x, z).
  static platform::Vector2 Flat(const platform::Vector3& p) { return {p.x, p.z}; }

 private:
  const FootGrid& grid_;
  std::vector<std::uint8_t> seen_;
  int lowRow_ = 0;  // the rows holding seen cells; none when highRow_ < lowRow_
  int highRow_ = -1;
  int lowColumn_ = 0;  // and the columns
  int highColumn_ = -1;
  std::vector<platform::Vector2> corners_;
  std::vector<platform::Vector2> points_;  // a polygon's corners in grid units
  struct Edge {
    float low, high;  // rows the edge spans, in grid units
    float x, slope;   // column at low, and its change per row
  };
  std::vector<Edge> edges_;
  std::vector<Edge> active_;
  std::vector<float> crossings_;
  mutable std::vector<std::uint8_t> rows_;  // a seen cell within reach along the row
  mutable std::vector<std::uint8_t> near_;  // and within reach up or down the column, for one row
};

}  // namespace app
