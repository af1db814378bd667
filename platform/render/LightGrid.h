#pragma once
// Which of a frame's lamps can light each cell of a grid over the ground, so a pixel adds only those.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class LightGrid {
 public:
  /// A lamp as the lit shader takes it: a spot light's cone, or a point light's sphere.
  struct Lamp {
    Vector3 position{0.0f};
    float range = 0.0f;
    Vector3 forward{0, 0, 1};
    float cosOuter = -2.0f;  // cosine of a spot's half angle; below -1 a point light
  };
  static constexpr int kMaxLamps = 8;  // one bit each
  static constexpr int kMaxSide = 64;  // cells on a side
  static constexpr float kMinCell = 0.5f;
  /// Added round each lamp's reach, for the rounding of the position a pixel is drawn at.
  static constexpr float kMargin = 0.1f;

  /// A box on the ground plane (x, z) that holds every point the lamp can light: nearer than its
  /// range and, for a spot, within its half angle of its axis.
  static void ReachXZ(const Lamp& lamp, Vector2& lo, Vector2& hi);

  /// Lays the grid over the reach of the first kMaxLamps lamps; lamp i is bit i.
  void Build(const std::vector<Lamp>& lamps);
  /// The lamps that may light a point above or below the ground point (x, z); 0 off the grid.
  std::uint8_t MaskAt(float x, float z) const;

  Vector2 origin() const { return origin_; }
  float cell() const { return cell_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// One mask a cell, rows along x, one row per step in z.
  const std::vector<std::uint8_t>& masks() const { return masks_; }

 private:
  Vector2 origin_{0.0f};
  float cell_ = 1.0f;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> masks_;
};

}  // namespace platform
