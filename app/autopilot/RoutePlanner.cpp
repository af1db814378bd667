/*
 * Searches a grid of cells in two ways: a cost-ordered search that can run in slices, and a plain
 * breadth-first flood. Both mark reached cells by writing the current round_ into stamp_, so a new
 * search needs no clearing of the per-cell arrays. A sliced search goes through BeginPlan or
 * BeginSpread, then Advance until it returns true, then ended() and RouteTo; Plan and
 * SpreadCheapest do the same in one go. The flood starts a round of its own, which stops a sliced
 * search under way.
 */
#include "app/autopilot/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace app {

namespace {

constexpr float kDiagonal = 1.41421356f;

}  // namespace

RoutePlanner::RoutePlanner(const FootGrid& grid)
    : grid_(grid), cost_(grid.cellCount()), from_(grid.cellCount()), stamp_(grid.cellCount(), 0) {}

// The length of the shortest eight-way walk with nothing in the way: 5 columns and 2 rows off
// gives 5 + 0.414 * 2 = 5.83, two diagonals and three straight steps. Extra costs are never
// negative, so this never exceeds the true cost and the first arrival at the goal is the cheapest.
// Without a goal it is 0 and cells come off in order of cost alone.
float RoutePlanner::Heuristic(int i, int j) const {
  if (!goal_) return 0.0f;
  const auto dx = static_cast<float>(std::abs(i - goalI_));
  const auto dz = static_cast<float>(std::abs(j - goalJ_));
  return std::max(dx, dz) + (kDiagonal - 1.0f) * std::min(dx, dz);
}

void RoutePlanner::NewRound() {
  searching_ = false;
  // When the counter wraps it would come back to values that old stamps still hold, so they are
  // wiped and counting restarts at 1, leaving 0 to mean never reached.
  if (++round_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    round_ = 1;
  }
}

// std::greater turns the standard max-heap round, so the lowest estimate is at the front; the pops
// in Advance must use the same comparison.
void RoutePlanner::Push(float f, Cell c) {
  heap_.emplace_back(f, c);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void RoutePlanner::Begin(Cell start, std::optional<Cell> goal, const Costs& extra) {
  NewRound();
  lastExpanded_ = 0;
  ended_.reset();
  const auto w = static_cast<Cell>(grid_.width());
  goal_ = goal;
  goalI_ = goal ? static_cast<int>(*goal % w) : 0;
  goalJ_ = goal ? static_cast<int>(*goal / w) : 0;
  // Copied before extra_ is set, because extra_ keeps a span into base_ and assign may move its
  // storage. The floor and add layers still point at the caller's memory.
  base_.assign(extra.base.begin(), extra.base.end());
  extra_ = {base_, extra.floor, extra.add};
  heap_.clear();
  searching_ = true;
  stamp_[start] = round_;
  cost_[start] = 0.0f;
  // Marks the start of the chain that RouteTo follows backwards.
  from_[start] = -1;
  Push(Heuristic(static_cast<int>(start % w), static_cast<int>(start / w)), start);
}

void RoutePlanner::BeginPlan(Cell start, Cell goal, const Costs& extra) {
  visit_ = nullptr;
  // A plan that cannot succeed starts no search, so Advance returns true at once with ended_
  // empty. A blocked start is let through, as a walker may stand in one.
  if (start >= grid_.cellCount() || goal >= grid_.cellCount() || grid_.Blocked(goal)) {
    NewRound();
    lastExpanded_ = 0;
    ended_.reset();
    return;
  }
  Begin(start, goal, extra);
}

void RoutePlanner::BeginSpread(Cell start, const Costs& extra, std::function<bool(Cell)> visit) {
  // Kept as a member because later Advance calls run it; what it captures by reference must live
  // until the search ends.
  visit_ = std::move(visit);
  if (start >= grid_.cellCount()) {
    NewRound();
    lastExpanded_ = 0;
    ended_.reset();
    return;
  }
  Begin(start, std::nullopt, extra);
}

bool RoutePlanner::Advance(std::size_t budget) {
  const int w = grid_.width();
  const int h = grid_.depth();
  for (std::size_t taken = 0; searching_ && taken < budget; ++taken) {
    if (heap_.empty()) {
      searching_ = false;  // every cell it can reach was reached, and not the goal
      break;
    }
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    const auto [f, c] = heap_.back();
    heap_.pop_back();
    const float g = cost_[c];
    const int i = static_cast<int>(c % static_cast<Cell>(w));
    const int j = static_cast<int>(c / static_cast<Cell>(w));
    // Cheaper arrivals push a second entry instead of changing the first. A cell queued at cost 7
    // and then at 5 is handled at 5, and its older entry is dropped here; the small margin absorbs
    // float rounding.
    if (f > g + Heuristic(i, j) + 1e-4f) continue;  // a stale entry: c was reached cheaper since
    ++lastExpanded_;
    // The goal is tested as it leaves the queue, not as it is pushed, since a cheaper way in may
    // still turn up until then.
    if (goal_ ? c == *goal_ : !visit_(c)) {
      ended_ = c;
      searching_ = false;
      break;
    }
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        if (!di && !dj) continue;
        const int ni = i + di;
        const int nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
        const Cell n = static_cast<Cell>(nj) * static_cast<Cell>(w) + static_cast<Cell>(ni);
        if (grid_.Blocked(n)) continue;
        // No squeezing between two blocked cells that touch at a corner.
        if (di && dj && (grid_.Blocked(c + static_cast<Cell>(di)) || grid_.Blocked(static_cast<Cell>(nj) * w + i)))
          continue;
        const float ng = g + (di && dj ? kDiagonal : 1.0f) + extra_(n);
        // The stamp is checked first: cost_ from an earlier round means nothing.
        if (stamp_[n] == round_ && ng >= cost_[n]) continue;
        stamp_[n] = round_;
        cost_[n] = ng;
        from_[n] = static_cast<std::int32_t>(c);
        Push(ng + Heuristic(ni, nj), n);
      }
  }
  return !searching_;
}

// Only meaningful for a cell the last cost-ordered search reached; from_ is not cleared between
// rounds, so another cell would follow old links.
void RoutePlanner::RouteTo(Cell end, std::vector<Cell>& route) const {
  route.clear();
  for (std::int32_t c = static_cast<std::int32_t>(end); c >= 0; c = from_[static_cast<Cell>(c)])
    route.push_back(static_cast<Cell>(c));
  std::reverse(route.begin(), route.end());
}

float RoutePlanner::CostOf(std::span<const Cell> route) const {
  const auto w = static_cast<Cell>(grid_.width());
  float cost = 0.0f;
  for (std::size_t k = 1; k < route.size(); ++k) {
    const bool diagonal = route[k] % w != route[k - 1] % w && route[k] / w != route[k - 1] / w;
    cost += (diagonal ? kDiagonal : 1.0f) + extra_(route[k]);
  }
  return cost;
}

bool RoutePlanner::Plan(Cell start, Cell goal, const Costs& extra, std::vector<Cell>& route) {
  route.clear();
  BeginPlan(start, goal, extra);
  // The largest size_t, so the search runs to its end in this one call.
  Advance(static_cast<std::size_t>(-1));
  if (!ended_) return false;
  RouteTo(*ended_, route);
  return true;
}

void RoutePlanner::SpreadCheapest(Cell start, const Costs& extra, const std::function<bool(Cell)>& visit) {
  BeginSpread(start, extra, visit);
  Advance(static_cast<std::size_t>(-1));
}

std::optional<RoutePlanner::Cell> RoutePlanner::Nearest(Cell start, const std::function<bool(Cell)>& wanted) {
  std::optional<Cell> found;
  Spread(start, {}, [&](Cell c) {
    if (wanted(c)) found = c;
    return !found;
  });
  return found;
}

// The queue is read by index and never popped, and cells are stamped when queued, so none enters
// twice. Steps from a watched cell may go anywhere open, but from an unwatched one only to
// unwatched cells.
void RoutePlanner::Spread(Cell start, std::span<const std::uint8_t> watched, const std::function<bool(Cell)>& visit) {
  if (start >= grid_.cellCount()) return;
  NewRound();
  const auto w = static_cast<Cell>(grid_.width());
  const auto h = static_cast<Cell>(grid_.depth());
  const auto isWatched = [&](Cell c) { return c < watched.size() && watched[c] != 0; };
  queue_.clear();
  queue_.push_back(start);
  stamp_[start] = round_;
  for (std::size_t k = 0; k < queue_.size(); ++k) {
    const Cell c = queue_[k];
    if (!visit(c)) return;
    const bool inSight = isWatched(c);
    const Cell i = c % w;
    const Cell j = c / w;
    const auto step = [&](Cell n) {
      if (stamp_[n] == round_ || grid_.Blocked(n) || (!inSight && isWatched(n))) return;
      stamp_[n] = round_;
      queue_.push_back(n);
    };
    // The edge checks keep c - 1 and c + 1 from landing in the neighbouring row.
    if (i > 0) step(c - 1);
    if (i + 1 < w) step(c + 1);
    if (j > 0) step(c - w);
    if (j + 1 < h) step(c + w);
  }
}

std::optional<RoutePlanner::Cell> RoutePlanner::NearestOpen(Cell c) const {
  if (c >= grid_.cellCount()) return {};
  if (!grid_.Blocked(c)) return c;
  const int w = grid_.width();
  const int h = grid_.depth();
  const int ci = static_cast<int>(c % static_cast<Cell>(w));
  const int cj = static_cast<int>(c / static_cast<Cell>(w));
  // Ring by ring outwards; the first ring holding an open cell holds the nearest within a cell.
  for (int r = 1; r < std::max(w, h); ++r) {
    std::optional<Cell> best;
    int bestD = 0;
    for (int j = std::max(0, cj - r); j <= std::min(h - 1, cj + r); ++j)
      for (int i = std::max(0, ci - r); i <= std::min(w - 1, ci + r); ++i) {
        // Only the rim of the square: the cells inside it were found blocked in earlier rounds.
        if (std::max(std::abs(i - ci), std::abs(j - cj)) != r) continue;
        const Cell n = static_cast<Cell>(j) * static_cast<Cell>(w) + static_cast<Cell>(i);
        const int d = (i - ci) * (i - ci) + (j - cj) * (j - cj);
        if (!grid_.Blocked(n) && (!best || d < bestD)) {
          best = n;
          bestD = d;
        }
      }
    if (best) return best;
  }
  return {};
}

}  // namespace app
