#pragma once
// The level's floor in square cells, each open or blocked for the player's capsule, and the
// cells a walk from the start reaches.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/checklevel/Footprint.h"
#include "platform/physics/Bounds.h"

namespace app {

class FootGrid {
 public:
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

 private:
  std::optional<std::size_t> CellOf(const platform::Vector3& p) const;
  platform::Vector2 Centre(int i, int j) const;
  template <class F>
  void ForCellsNear(const Footprint& f, float margin, F&& visit) const;

  platform::Vector2 min_{0.0f};
  float floorTop_ = 0.0f;
  int nx_ = 0;
  int nz_ = 0;
  std::vector<std::uint8_t> blocked_;
  std::vector<std::uint8_t> reached_;
};

}  // namespace app
