#include "app/autopilot/CostLayers.h"

#include <algorithm>

namespace app {

namespace {

// A route pays this many cells of walking to enter a watched cell, and a little to pass within
// a metre of one, so it keeps its distance where it can.
constexpr std::uint8_t kWatchedCost = 60;
constexpr std::uint8_t kNearCost = 3;
constexpr int kNearCells = 4;
// The way to a hiding place keeps this far from the points of the resident's round.
constexpr float kRoundClearance = 2.5f;
constexpr std::uint8_t kRoundCost = 30;
// And each cell that the round sees costs a little more for every point of it that sees it.
constexpr int kSeenByCost = 10;

}  // namespace

CostLayers::CostLayers(const FootGrid& grid) : hidden_(grid), seenBy_(grid.cellCount(), 0) {}

void CostLayers::Price(const SightMap& sights) { sights.Costs(costs_, kWatchedCost, kNearCost, kNearCells); }

void CostLayers::PriceRound(const Lookout::Round& round) {
  BeginRound(round);
  AdvanceRound(round_.points.size());
}

void CostLayers::BeginRound(Lookout::Round round) {
  round_ = std::move(round);
  counted_ = 0;
  priced_ = false;
  std::fill(seenBy_.begin(), seenBy_.end(), std::uint8_t{0});
  nearRound_.clear();
  seenByCost_.clear();
}

bool CostLayers::AdvanceRound(std::size_t points) {
  if (priced_) return true;
  for (const std::size_t end = std::min(round_.points.size(), counted_ + points); counted_ < end; ++counted_) {
    hidden_.Clear();
    hidden_.Fan(round_.points[counted_], 0.0f, 360.0f, round_.radius, 144, 0.5f, SightMap::kConeEye);
    const auto seen = hidden_.seenRows();
    const std::size_t first = hidden_.seenRowsStart();
    for (std::size_t k = 0; k < seen.size(); ++k)
      if (seen[k] && seenBy_[first + k] < 255) ++seenBy_[first + k];
  }
  if (counted_ < round_.points.size()) return false;
  // The way there keeps clear of the round itself: the resident walks it as the player leaves.
  hidden_.Clear();
  if (round_.walked)
    for (const platform::Vector2& point : round_.points) hidden_.Disc(point, kRoundClearance);
  nearRound_.resize(hidden_.cells().size());
  std::transform(hidden_.cells().begin(), hidden_.cells().end(), nearRound_.begin(),
                 [](std::uint8_t near) { return near ? kRoundCost : std::uint8_t{0}; });
  seenByCost_.resize(seenBy_.size());
  std::transform(seenBy_.begin(), seenBy_.end(), seenByCost_.begin(),
                 [](std::uint8_t n) { return static_cast<std::uint8_t>(std::min<int>(n, kSeenByCost)); });
  priced_ = true;
  return true;
}

}  // namespace app
