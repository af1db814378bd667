#include "platform/render/LightGrid.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The least and greatest of one axis component over the unit directions within angle half of
// axis, whose angle to that world axis is alpha.
void ComponentRange(float alpha, float half, float& lo, float& hi) {
  hi = alpha <= half ? 1.0f : std::cos(alpha - half);
  lo = alpha + half >= Mathf::PI ? -1.0f : std::cos(alpha + half);
}

}  // namespace

void LightGrid::ReachXZ(const Lamp& lamp, Vector2& lo, Vector2& hi) {
  const Vector2 centre(lamp.position.x, lamp.position.z);
  if (lamp.cosOuter < -1.0f) {
    lo = centre - Vector2(lamp.range + kMargin);
    hi = centre + Vector2(lamp.range + kMargin);
    return;
  }
  // A spherical sector: the apex and every point out to the range along a direction of the cone.
  const Vector3 f = glm::normalize(lamp.forward);
  const float half = std::acos(std::clamp(lamp.cosOuter, -1.0f, 1.0f));
  const float components[2] = {f.x, f.z};
  for (int k = 0; k < 2; ++k) {
    float least = 0, most = 0;
    ComponentRange(std::acos(std::clamp(components[k], -1.0f, 1.0f)), half, least, most);
    lo[k] = centre[k] + lamp.range * std::min(0.0f, least) - kMargin;
    hi[k] = centre[k] + lamp.range * std::max(0.0f, most) + kMargin;
  }
}

void LightGrid::Build(const std::vector<Lamp>& lamps) {
  const std::size_t count = std::min<std::size_t>(lamps.size(), kMaxLamps);
  std::vector<Vector2> los(count), his(count);
  Vector2 lo(0.0f), hi(0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    ReachXZ(lamps[i], los[i], his[i]);
    lo = i == 0 ? los[i] : glm::min(lo, los[i]);
    hi = i == 0 ? his[i] : glm::max(hi, his[i]);
  }
  masks_.clear();
  width_ = height_ = 0;
  origin_ = lo;
  if (count == 0) return;
  const Vector2 extent = hi - lo;
  // A hair over the even split, so the last cell still holds the far side after rounding.
  cell_ = std::max(kMinCell, std::max(extent.x, extent.y) / static_cast<float>(kMaxSide) * 1.0001f);
  width_ = std::clamp(static_cast<int>(std::ceil(extent.x / cell_)), 1, kMaxSide);
  height_ = std::clamp(static_cast<int>(std::ceil(extent.y / cell_)), 1, kMaxSide);
  masks_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  for (std::size_t i = 0; i < count; ++i) {
    // Every cell the lamp's box touches, edges included.
    const auto first = glm::ivec2(glm::floor((los[i] - origin_) / cell_));
    const auto last = glm::ivec2(glm::floor((his[i] - origin_) / cell_));
    for (int z = std::max(first.y, 0); z <= std::min(last.y, height_ - 1); ++z)
      for (int x = std::max(first.x, 0); x <= std::min(last.x, width_ - 1); ++x)
        masks_[static_cast<std::size_t>(z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] |=
            static_cast<std::uint8_t>(1u << i);
  }
}

std::uint8_t LightGrid::MaskAt(float x, float z) const {
  const auto c = glm::ivec2(glm::floor((Vector2(x, z) - origin_) / cell_));
  if (c.x < 0 || c.y < 0 || c.x >= width_ || c.y >= height_) return 0;
  return masks_[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(c.x)];
}

}  // namespace platform
