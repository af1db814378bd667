/*
 * Rasterises a level's ground into quarter-metre cells and answers where the player's capsule can
 * stand and walk. The constructor marks cells blocked or opaque from the solids' footprints;
 * FloodFrom then spreads over the unblocked cells and leaves the marks that Reaches reads, so it
 * has to run first. Clip and GridPolygon cut shapes to the floor's extent and consult no cell.
 * Cells are numbered row * nx_ + column, and a Vector2's y holds the world's z throughout.
 */
#include "app/levelmap/FootGrid.h"

#include <algorithm>
#include <cmath>
#include <deque>

using namespace platform;

namespace app {

FootGrid::FootGrid(const Bounds& ground, const std::vector<Footprint>& solids)
    : min_(ground.min().x, ground.min().z), floorTop_(ground.max().y) {
  // Rounded up so that a remainder is covered: 10.1 m gives 41 columns, the last reaching past the
  // edge. A ground without width still gets one column, since nx_ is used as a divisor.
  nx_ = std::max(1, static_cast<int>(std::ceil(ground.size().x / kCell)));
  nz_ = std::max(1, static_cast<int>(std::ceil(ground.size().z / kCell)));
  const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
  blocked_.assign(cells, 0);
  opaque_.assign(cells, 0);
  reached_.assign(cells, 0);
  for (const Footprint& f : solids) {
    if (!InBand(f)) continue;
    // kRadius is the wider of the two limits tested below, so one search serves both. On a floor
    // starting at x = 0 with a wall face at x = 1, the centre at 0.875 is 0.125 away: blocked, but
    // not opaque, as the test is strict. The centre at 0.625 is 0.375 away and stays open.
    ForCellsNear(f, kRadius, [&](int i, int j) {
      const float d = f.Distance(Centre(i, j));
      const std::size_t c = static_cast<std::size_t>(j) * nx_ + i;
      if (d < kRadius) blocked_[c] = 1;
      // Reaching into the cell's middle: even a fence thinner than a cell stops a sight line.
      if (d < kCell / 2) opaque_[c] = 1;
    });
  }
}

bool FootGrid::Walkable(Cell a, Cell b) const {
  bool clear = true;
  Walk(CentreOf(a), CentreOf(b), [&](Cell c) { return clear = !Blocked(c); });
  return clear;
}

bool FootGrid::InBand(const Footprint& f) const {
  // Both limits are strict: a kerb exactly kLowest high is ridden over, and a beam whose underside
  // is exactly kHighest up is walked under.
  return f.top > floorTop_ + kLowest && f.bottom < floorTop_ + kHighest;
}

bool FootGrid::OnFloor(const Vector3& p) const { return CellOf(p).has_value(); }

bool FootGrid::FloodFrom(const Vector3& p) {
  const auto start = CellOf(p);
  if (!start || blocked_[*start]) return false;
  std::deque<std::size_t> open{*start};
  reached_[*start] = 1;
  const auto nx = static_cast<std::size_t>(nx_);
  while (!open.empty()) {
    const std::size_t c = open.front();
    open.pop_front();
    const std::size_t i = c % nx;
    const std::size_t j = c / nx;
    const auto visit = [&](std::size_t n) {
      if (blocked_[n] || reached_[n]) return;
      // Marked when queued rather than when taken out, so no cell enters the queue twice.
      reached_[n] = 1;
      open.push_back(n);
    };
    // The edge tests keep a step from wrapping into another row: in a grid 40 wide, cell 39 ends
    // row 0 and cell 40 begins row 1. With no diagonal steps, the flood cannot slip between two
    // blocked cells that touch at a corner.
    if (i > 0) visit(c - 1);
    if (i + 1 < nx) visit(c + 1);
    if (j > 0) visit(c - nx);
    if (j + 1 < static_cast<std::size_t>(nz_)) visit(c + nx);
  }
  return true;
}

bool FootGrid::Reaches(const Footprint& area) const {
  bool any = false;
  bool reached = false;
  ForCellsNear(area, 0.0f, [&](int i, int j) {
    if (area.Distance(Centre(i, j)) > 0.0f) return;
    any = true;
    reached = reached || reached_[static_cast<std::size_t>(j) * nx_ + i];
  });
  // The cell under the centre counts only when the area holds no cell centre at all. On a floor
  // starting at x = 0, an area from 0.2 to 0.3 misses the centres at 0.125 and 0.375, and its
  // middle at 0.25 falls in column 1.
  if (any) return reached;
  const auto c = CellOf(Vector3(area.centre.x, floorTop_, area.centre.y));
  return c && reached_[*c];
}

std::optional<std::size_t> FootGrid::CellOf(const Vector3& p) const {
  const float fx = (p.x - min_.x) / kCell;
  const float fz = (p.z - min_.y) / kCell;
  // Negated so that NaN is refused too. The far edge counts as floor: with 40 columns, fx = 40
  // passes here and is then held to column 39.
  if (!(fx >= 0.0f && fz >= 0.0f && fx <= static_cast<float>(nx_) && fz <= static_cast<float>(nz_))) return {};
  const int i = std::min(static_cast<int>(fx), nx_ - 1);
  const int j = std::min(static_cast<int>(fz), nz_ - 1);
  return static_cast<std::size_t>(j) * nx_ + i;
}

bool FootGrid::Clip(Vector2& a, Vector2& b, float margin) const {
  // Liang-Barsky in doubles, so ends as far as a float reaches neither overflow nor lose the way.
  const double lo[2] = {static_cast<double>(min_.x) - margin, static_cast<double>(min_.y) - margin};
  const double hi[2] = {static_cast<double>(min_.x) + nx_ * static_cast<double>(kCell) + margin,
                        static_cast<double>(min_.y) + nz_ * static_cast<double>(kCell) + margin};
  const double p[2] = {a.x, a.y};
  const double d[2] = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
  if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  double t0 = 0.0;
  double t1 = 1.0;
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double enter = (lo[k] - p[k]) / d[k];
    double leave = (hi[k] - p[k]) / d[k];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
  }
  if (t0 > t1) return false;
  if (t0 > 0.0) a = Vector2(static_cast<float>(p[0] + d[0] * t0), static_cast<float>(p[1] + d[1] * t0));
  // An end already inside keeps its exact value. From x = 5 to 105 with the far side at 10.25, t1
  // is 5.25 / 100 = 0.0525 and b.x becomes 10.25.
  if (t1 < 1.0) b = Vector2(static_cast<float>(p[0] + d[0] * t1), static_cast<float>(p[1] + d[1] * t1));
  return true;
}

void FootGrid::GridPolygon(std::span<const Vector2> corners, std::vector<Vector2>& out) const {
  out.clear();
  bool far = false;
  for (const Vector2& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
      out.clear();
      return;
    }
    out.push_back(GridPoint(c));
    far = far || !Near(out.back());
  }
  if (!far) return;
  // Corners past any use are first drawn in towards the floor's middle, along their own line
  // from it, so that the cuts below do not lose the shape to rounding; then Sutherland-Hodgman
  // in doubles against each side of the grown floor in turn.
  using Point = glm::dvec2;
  const Point middle(nx_ / 2.0, nz_ / 2.0);
  constexpr double kReach = 1e7;  // cells: a floor is at most 4,000 across
  std::vector<Point> in;
  for (const Vector2& c : corners) {
    const Point g = (Point(c) - Point(min_)) / static_cast<double>(kCell);
    const double off = glm::length(g - middle);
    in.push_back(off > kReach ? middle + (g - middle) * (kReach / off) : g);
  }
  std::vector<Point> kept;
  const double bound[4] = {-1.0, -1.0, nx_ + 1.0, nz_ + 1.0};
  for (int side = 0; side < 4 && !in.empty(); ++side) {
    const int axis = side % 2;
    const auto inside = [&](const Point& q) { return side < 2 ? q[axis] >= bound[side] : q[axis] <= bound[side]; };
    kept.clear();
    for (std::size_t k = 0; k < in.size(); ++k) {
      const Point& from = in[(k + in.size() - 1) % in.size()];
      const Point& to = in[k];
      // The two ends lie on different sides of the bound, so the divisor cannot be zero. An edge
      // from x = -5 to 3 meets -1 at (-1 + 5) / (3 + 5) = 0.5, its midpoint. The crossing goes in
      // before the corner to keep the outline's order.
      if (inside(to) != inside(from))
        kept.push_back(from + (to - from) * ((bound[side] - from[axis]) / (to[axis] - from[axis])));
      if (inside(to)) kept.push_back(to);
    }
    std::swap(in, kept);
  }
  out.clear();
  for (const Point& q : in) out.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
}

Vector2 FootGrid::Centre(int i, int j) const {
  return min_ + Vector2((static_cast<float>(i) + 0.5f) * kCell, (static_cast<float>(j) + 0.5f) * kCell);
}

template <class F>
void FootGrid::ForCellsNear(const Footprint& f, float margin, F&& visit) const {
  // The shape's reach along x and z, whichever way it is turned.
  const Vector2 reach = f.round ? Vector2(f.radius) : glm::abs(f.u) * f.half.x + glm::abs(f.v) * f.half.y;
  const Vector2 lo = (f.centre - reach - Vector2(margin) - min_) / kCell;
  const Vector2 hi = (f.centre + reach + Vector2(margin) - min_) / kCell;
  // Clamped as floats first: a far or huge shape must not overflow the cast.
  const auto index = [](float x, int last) {
    return std::isfinite(x) ? static_cast<int>(std::clamp(std::floor(x), -1.0f, static_cast<float>(last + 1))) : -1;
  };
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
  // A shape wholly left of the floor ends with i1 = -1 against i0 = 0, so nothing is visited. The
  // range is a box around the shape, which is why callers still measure the distance.
  const int i0 = std::max(0, index(lo.x, nx_ - 1));
  const int j0 = std::max(0, index(lo.y, nz_ - 1));
  const int i1 = std::min(nx_ - 1, index(hi.x, nx_ - 1));
  const int j1 = std::min(nz_ - 1, index(hi.y, nz_ - 1));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) visit(i, j);
}

}  // namespace app
