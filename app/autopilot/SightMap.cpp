#include "app/autopilot/SightMap.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace app {

namespace {

// A whole number held to [low, high] before it becomes an int; a NaN becomes low.
int Held(float x, int low, int high) {
  return x >= static_cast<float>(low) ? (x <= static_cast<float>(high) ? static_cast<int>(x) : high) : low;
}

}  // namespace

SightMap::SightMap(const FootGrid& grid)
    : grid_(grid), seen_(grid.cellCount(), 0), lowRow_(grid.depth()), lowColumn_(grid.width()) {}

void SightMap::Clear() {
  // Only the rows that hold anything.
  if (highRow_ >= lowRow_) {
    const auto w = static_cast<std::size_t>(grid_.width());
    std::fill(seen_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(lowRow_) * w),
              seen_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(highRow_ + 1) * w), std::uint8_t{0});
  }
  lowRow_ = grid_.depth();
  highRow_ = -1;
  lowColumn_ = grid_.width();
  highColumn_ = -1;
}

Vector2 SightMap::Direction(float yawDegrees) {
  const float r = yawDegrees * 3.14159265f / 180.0f;
  return {std::sin(r), std::cos(r)};
}

void SightMap::FillPolygon(std::span<const Vector2> corners) {
  if (corners.size() < 3) return;
  // Scanlines through the cell centres, in grid units; each row visits only the edges that
  // span it (edges sorted by their lower end), so a fan of many rays stays cheap.
  grid_.GridPolygon(corners, points_);
  edges_.clear();
  float lo = 1e30f;
  float hi = -1e30f;
  for (std::size_t k = 0; k < points_.size(); ++k) {
    Vector2 a = points_[k];
    Vector2 b = points_[(k + 1) % points_.size()];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    edges_.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    lo = std::min(lo, a.y);
    hi = std::max(hi, b.y);
  }
  if (edges_.empty()) return;
  std::sort(edges_.begin(), edges_.end(), [](const Edge& x, const Edge& y) { return x.low < y.low; });
  const int w = grid_.width();
  const int j0 = Held(std::ceil(lo - 0.5f), 0, grid_.depth());
  const int j1 = Held(std::floor(hi - 0.5f), -1, grid_.depth() - 1);
  std::size_t next = 0;
  active_.clear();
  for (int j = j0; j <= j1; ++j) {
    const float z = static_cast<float>(j) + 0.5f;
    while (next < edges_.size() && edges_[next].low <= z) active_.push_back(edges_[next++]);
    // Half-open spans [low, high): a corner shared by two edges counts once.
    std::erase_if(active_, [z](const Edge& e) { return e.high <= z; });
    crossings_.clear();
    for (const Edge& e : active_) crossings_.push_back(e.x + (z - e.low) * e.slope);
    std::sort(crossings_.begin(), crossings_.end());
    for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) {
      const int i0 = Held(std::ceil(crossings_[k] - 0.5f), 0, w);
      const int i1 = Held(std::floor(crossings_[k + 1] - 0.5f), -1, w - 1);
      for (int i = i0; i <= i1; ++i) seen_[static_cast<Cell>(j) * static_cast<Cell>(w) + static_cast<Cell>(i)] = 1;
      if (i0 <= i1) {
        lowRow_ = std::min(lowRow_, j);
        highRow_ = std::max(highRow_, j);
        lowColumn_ = std::min(lowColumn_, i0);
        highColumn_ = std::max(highColumn_, i1);
      }
    }
  }
}

void SightMap::Fan(Vector2 apex, float yaw, float angle, float radius, int rays, float reach, Eye eye) {
  rays = std::max(rays, 2);
  if (eye == Eye::BlindInside)
    if (const auto c = grid_.CellOf(Vector3(apex.x, 0.0f, apex.y)); c && grid_.Opaque(*c)) return;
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

void SightMap::Costs(std::vector<std::uint8_t>& out, std::uint8_t seenCost, std::uint8_t nearCost,
                     int nearCells) const {
  // A square grown round every seen cell, in two passes that each OR a few shifted copies of a
  // row (which vectorises): every row spread sideways, then every column of that spread up and
  // down. Only the rows and columns that seen cells can reach are visited.
  const int w = grid_.width();
  const int h = grid_.depth();
  const auto row = [w](int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(w); };
  out.assign(seen_.size(), 0);
  if (highRow_ < lowRow_) return;
  const int first = std::max(0, lowRow_ - nearCells);
  const int last = std::min(h - 1, highRow_ + nearCells);
  const int left = std::max(0, lowColumn_ - nearCells);
  const int right = std::min(w - 1, highColumn_ + nearCells);
  rows_.resize(seen_.size());
  for (int j = lowRow_; j <= highRow_; ++j) {
    const std::uint8_t* in = seen_.data() + row(j);
    std::uint8_t* across = rows_.data() + row(j);
    std::fill(across + left, across + right + 1, std::uint8_t{0});
    for (int d = -nearCells; d <= nearCells; ++d) {
      const int from = std::max(left, -d);
      const int to = std::min(right, w - 1 - d);
      for (int i = from; i <= to; ++i) across[i] |= in[i + d];
    }
  }
  near_.resize(static_cast<std::size_t>(w));
  for (int j = first; j <= last; ++j) {
    std::uint8_t* near = near_.data();
    std::fill(near + left, near + right + 1, std::uint8_t{0});
    for (int k = std::max(lowRow_, j - nearCells); k <= std::min(highRow_, j + nearCells); ++k) {
      const std::uint8_t* across = rows_.data() + row(k);
      for (int i = left; i <= right; ++i) near[i] |= across[i];
    }
    const std::uint8_t* in = seen_.data() + row(j);
    std::uint8_t* cost = out.data() + row(j);
    // A seen cell is near itself, so this is seenCost where seen and nearCost where only near.
    const auto extra = static_cast<std::uint8_t>(seenCost - nearCost);
    for (int i = left; i <= right; ++i) cost[i] = static_cast<std::uint8_t>(near[i] * nearCost + in[i] * extra);
  }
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
