#pragma once
// Shortest walks over a FootGrid: routes that avoid watched cells where they can, and the
// nearest cell of a kind.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/levelmap/FootGrid.h"

namespace app {

class RoutePlanner {
 public:
  using Cell = FootGrid::Cell;

  /// What entering a cell costs beyond the walk, in cells of walking: the larger of base and
  /// floor, plus add (each one byte per cell, or empty for none).
  struct Costs {
    std::span<const std::uint8_t> base;
    std::span<const std::uint8_t> floor;
    std::span<const std::uint8_t> add;
    float operator()(Cell c) const {
      const auto at = [c](std::span<const std::uint8_t> layer) { return c < layer.size() ? layer[c] : 0; };
      return static_cast<float>(std::max(at(base), at(floor)) + at(add));
    }
  };

  explicit RoutePlanner(const FootGrid& grid);

  /// The cheapest route over open cells from start to goal, both included, moving to any of the
  /// eight neighbours without cutting a blocked corner. extra (one byte per cell, or empty) is
  /// what entering a cell costs beyond the walk, in cells of walking: a detour that long is
  /// taken rather than entering it. False when goal cannot be reached; route is then empty.
  bool Plan(Cell start, Cell goal, const Costs& extra, std::vector<Cell>& route);
  /// The open cell nearest to start by walking (side by side) for which wanted holds.
  std::optional<Cell> Nearest(Cell start, const std::function<bool(Cell)>& wanted);
  /// Visits the open cells in the order a walk from start reaches them, until visit returns
  /// false. A walk that has left the watched cells does not go back in.
  void Spread(Cell start, std::span<const std::uint8_t> watched, const std::function<bool(Cell)>& visit);
  /// Visits the open cells in the order of the cheapest routes from start (as Plan prices
  /// them), until visit returns false.
  void SpreadCheapest(Cell start, const Costs& extra, const std::function<bool(Cell)>& visit);
  /// The open cell nearest to c in a straight line; c itself when it is open.
  std::optional<Cell> NearestOpen(Cell c) const;

  /// Plan and SpreadCheapest a little at a time: Begin starts the search, each Advance takes at
  /// most `budget` more cells off its queue and says whether it has ended. The search keeps its
  /// own copy of the base layer; the others must stay as they are until it has ended. A new
  /// Begin, Spread or Nearest drops the search under way.
  void BeginPlan(Cell start, Cell goal, const Costs& extra);
  void BeginSpread(Cell start, const Costs& extra, std::function<bool(Cell)> visit);
  bool Advance(std::size_t budget);
  /// Once a search has ended: the cell it ended at (the goal reached, or the cell its visit
  /// stopped at), and the cheapest route there from its start, both included.
  std::optional<Cell> ended() const { return ended_; }
  void RouteTo(Cell end, std::vector<Cell>& route) const;
  /// What the route to the cell the search ended at costs, and what another route (each step
  /// to a neighbour) costs as the last search priced the cells.
  float endCost() const { return ended_ ? cost_[*ended_] : 0.0f; }
  float CostOf(std::span<const Cell> route) const;

  /// Whether a search begun is still under way.
  bool searching() const { return searching_; }
  /// Cells the last search took off its queue: the work it did.
  std::size_t lastExpanded() const { return lastExpanded_; }

 private:
  float Heuristic(int i, int j) const;
  void Begin(Cell start, std::optional<Cell> goal, const Costs& extra);
  void NewRound();
  void Push(float f, Cell c);

  const FootGrid& grid_;
  std::vector<float> cost_;
  std::vector<std::int32_t> from_;
  std::vector<std::uint32_t> stamp_;  // reached in this round
  std::uint32_t round_ = 0;
  std::vector<std::pair<float, Cell>> heap_;
  std::vector<std::uint8_t> base_;  // the search's copy of its base layer
  std::vector<Cell> queue_;
  std::size_t lastExpanded_ = 0;
  // The search under way.
  bool searching_ = false;
  std::optional<Cell> goal_;
  int goalI_ = 0;
  int goalJ_ = 0;
  Costs extra_;
  std::function<bool(Cell)> visit_;  // a spread's; a plan stops at its goal
  std::optional<Cell> ended_;
};

}  // namespace app
