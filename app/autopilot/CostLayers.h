#pragma once
// What entering each cell costs a route, in cells of walking: watched ground and the ground near
// it, and on the way to hide, the resident's own path and every point of its round that sees a cell.
#include <cstdint>
#include <vector>

#include "app/autopilot/Lookout.h"
#include "app/autopilot/RoutePlanner.h"
#include "app/autopilot/SightMap.h"
#include "app/levelmap/FootGrid.h"

namespace app {

class CostLayers {
 public:
  using Cell = FootGrid::Cell;

  explicit CostLayers(const FootGrid& grid);

  /// Prices the ground from what the watchers see now.
  void Price(const SightMap& sights);
  /// Prices the way to a hiding place from what the points of a resident's round see.
  void PriceRound(const Lookout::Round& round);
  /// The same a few points at a time: BeginRound drops the hide prices, each AdvanceRound looks
  /// from up to `points` more points of the round, and says whether the way is priced.
  void BeginRound(Lookout::Round round);
  bool AdvanceRound(std::size_t points);
  /// Whether the round begun last has been priced in full.
  bool roundPriced() const { return priced_; }

  /// An ordinary route: it keeps out of sight, and a metre off it where it can.
  RoutePlanner::Costs Route() const { return {costs_, {}, {}}; }
  /// The way to hide: the resident's path is dear too, and every point of its round that sees a
  /// cell makes that cell dearer.
  RoutePlanner::Costs Hide() const { return {costs_, nearRound_, seenByCost_}; }
  /// No watcher sees the cell or comes within a metre of it.
  bool FarFromSight(Cell c) const { return costs_[c] == 0; }
  /// How many points of the round last priced see the cell (at most 255).
  int SeenBy(Cell c) const { return seenBy_[c]; }

 private:
  SightMap hidden_;                       // what one point of the round sees, then its path
  std::vector<std::uint8_t> seenBy_;      // how many points of that round see each cell
  std::vector<std::uint8_t> nearRound_;   // close to the points of that round
  std::vector<std::uint8_t> seenByCost_;  // what passing each cell costs a way to hide
  std::vector<std::uint8_t> costs_;       // what entering each cell costs a route
  Lookout::Round round_;                  // the round being priced
  std::size_t counted_ = 0;               // its points looked from so far
  bool priced_ = false;                   // and the way to hide priced from them
};

}  // namespace app
