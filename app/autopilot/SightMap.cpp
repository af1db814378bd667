#include "app/autopilot/SightMap.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace app {

SightMap::SightMap(const FootGrid& grid) : grid_(grid), seen_(grid.cellCount(), 0) {}

void SightMap::Clear() { std::fill(seen_.begin(), seen_.end(), std::uint8_t{0}); }

Vector2 SightMap::Direction(float yawDegrees) {
  const float r = yawDegrees * 3.14159265f / 180.0f;
  return {std::sin(r), std::cos(r)};
}

void SightMap::FillPolygon(std::span<const Vector2> corners) {
  if (corners.size() < 3) return;
  // Scanlines through the cell centres, in grid units.
  float lo = 1e30f;
  float hi = -1e30f;
  for (const Vector2& p : corners) {
    const float z = grid_.GridPoint(p).y;
    lo = std::min(lo, z);
    hi = std::max(hi, z);
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  const int w = grid_.width();
  const int j0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
  const int j1 = std::min(grid_.depth() - 1, static_cast<int>(std::floor(hi - 0.5f)));
  for (int j = j0; j <= j1; ++j) {
    const float z = static_cast<float>(j) + 0.5f;
    crossings_.clear();
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const Vector2 a = grid_.GridPoint(corners[k]);
      const Vector2 b = grid_.GridPoint(corners[(k + 1) % corners.size()]);
      if ((a.y <= z) == (b.y <= z)) continue;
      crossings_.push_back(a.x + (z - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings_.begin(), crossings_.end());
    for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) {
      const int i0 = std::max(0, static_cast<int>(std::ceil(crossings_[k] - 0.5f)));
      const int i1 = std::min(w - 1, static_cast<int>(std::floor(crossings_[k + 1] - 0.5f)));
      for (int i = i0; i <= i1; ++i) seen_[static_cast<Cell>(j) * static_cast<Cell>(w) + static_cast<Cell>(i)] = 1;
    }
  }
}

void SightMap::Fan(Vector2 apex, float yaw, float angle, float radius, int rays, float reach) {
  rays = std::max(rays, 2);
  corners_.clear();
  corners_.push_back(apex);
  for (int k = 0; k < rays; ++k) {
    const float a = yaw - angle / 2.0f + angle * static_cast<float>(k) / static_cast<float>(rays - 1);
    const Vector2 end = apex + Direction(a) * radius;
    bool leaving = true;  // still inside whatever solid the apex stands in
    const Vector2 stop = grid_.Walk(apex, end, [&](Cell c) {
      if (!grid_.Opaque(c)) {
        leaving = false;
        return true;
      }
      return leaving;
    });
    const float length = std::min(radius, glm::length(stop - apex) + reach);
    corners_.push_back(apex + Direction(a) * length);
  }
  FillPolygon(corners_);
}

void SightMap::Disc(Vector2 centre, float radius) {
  constexpr int kSides = 16;
  corners_.clear();
  for (int k = 0; k < kSides; ++k) corners_.push_back(centre + Direction(360.0f * k / kSides) * radius);
  FillPolygon(corners_);
}

void SightMap::Area(const Footprint& f, float margin) {
  if (f.round) {
    Disc(f.centre, f.radius + margin);
    return;
  }
  const Vector2 u = f.u * (f.half.x + margin);
  const Vector2 v = f.v * (f.half.y + margin);
  const Vector2 corners[] = {f.centre - u - v, f.centre + u - v, f.centre + u + v, f.centre - u + v};
  FillPolygon(corners);
}

}  // namespace app
