// The autopilot's map work on small hand-made floors: walking lines, routes round walls and
// watched ground, what a fan of sight reaches, and values far past any floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "app/autopilot/CostLayers.h"
#include "app/autopilot/Lookout.h"
#include "app/autopilot/RoutePlanner.h"
#include "app/autopilot/SightMap.h"
#include "app/levelmap/FootGrid.h"

namespace {

using app::FootGrid;
using app::Footprint;
using app::RoutePlanner;
using app::SightMap;
using platform::Vector2;
using platform::Vector3;
using Cell = FootGrid::Cell;

// A 20 m x 20 m floor whose top is at 0, from x, z = -10 to 10.
platform::Bounds Floor() { return platform::Bounds::FromMinMax(Vector3(-10, -1, -10), Vector3(10, 0, 10)); }

Footprint Wall(Vector2 centre, Vector2 half, float height = 2.0f) {
  Footprint f;
  f.centre = centre;
  f.half = half;
  f.bottom = 0.0f;
  f.top = height;
  return f;
}

Cell At(const FootGrid& grid, float x, float z) { return *grid.CellOf(Vector3(x, 0, z)); }

// Every step of a route goes to one of the eight neighbours, over open cells, never between two
// blocked cells that touch at a corner.
void ExpectSoundSteps(const FootGrid& grid, const std::vector<Cell>& route) {
  const auto w = static_cast<long>(grid.width());
  for (std::size_t k = 0; k < route.size(); ++k) {
    EXPECT_FALSE(grid.Blocked(route[k]));
    if (k == 0) continue;
    const long a = static_cast<long>(route[k - 1]);
    const long b = static_cast<long>(route[k]);
    const long di = b % w - a % w;
    const long dj = b / w - a / w;
    ASSERT_TRUE(std::abs(di) <= 1 && std::abs(dj) <= 1 && (di || dj)) << "a jump at step " << k;
    if (di && dj) {
      EXPECT_FALSE(grid.Blocked(static_cast<Cell>(a + di)));
      EXPECT_FALSE(grid.Blocked(static_cast<Cell>(a + dj * w)));
    }
  }
}

float Length(const FootGrid& grid, const std::vector<Cell>& route) {
  float length = 0;
  for (std::size_t k = 1; k < route.size(); ++k)
    length += glm::length(grid.CentreOf(route[k]) - grid.CentreOf(route[k - 1]));
  return length;
}

TEST(AutopilotFootGrid, AThinWallStopsWalkingAndSightALowKerbNeither) {
  // A wall 5 cm thick across x = 0 and a 20 cm kerb across x = 5, both the floor's full depth.
  const FootGrid grid(Floor(), {Wall({0, 0}, {0.025f, 10}), Wall({5, 0}, {0.1f, 10}, 0.2f)});
  EXPECT_FALSE(grid.Walkable(At(grid, -3, -2), At(grid, 3, 4)));
  EXPECT_TRUE(grid.Walkable(At(grid, 3, -2), At(grid, 8, 4)));
  int opaque = 0;
  const Vector2 stop = grid.Walk({-3, 0.1f}, {8, 0.1f}, [&](Cell c) { return !grid.Opaque(c) || (++opaque, false); });
  EXPECT_EQ(opaque, 1);
  // Stopped where the line enters the wall's cell, not past it.
  EXPECT_GE(stop.x, -0.25f - 1e-4f);
  EXPECT_LE(stop.x, 0.0f);
  const Vector2 over = grid.Walk({3, 0.1f}, {8, 0.1f}, [&](Cell c) { return !grid.Opaque(c); });
  EXPECT_EQ(over, Vector2(8, 0.1f));
}

TEST(AutopilotRoutes, GoRoundAWallThroughItsGapWithoutCuttingCorners) {
  // A wall across the floor at z = 0 with a 2 m gap at its east end.
  const FootGrid grid(Floor(), {Wall({-1, 0}, {9, 0.2f})});
  RoutePlanner planner(grid);
  std::vector<Cell> route;
  ASSERT_TRUE(planner.Plan(At(grid, -6, -5), At(grid, -6, 5), {}, route));
  ExpectSoundSteps(grid, route);
  EXPECT_EQ(route.front(), At(grid, -6, -5));
  EXPECT_EQ(route.back(), At(grid, -6, 5));
  // Through the gap near x = 9: about two legs of 16 m, and no shorter way exists.
  const float length = Length(grid, route);
  EXPECT_GT(length, 30.0f);
  EXPECT_LT(length, 35.0f);
  EXPECT_TRUE(std::any_of(route.begin(), route.end(), [&](Cell c) { return grid.CentreOf(c).x > 8.2f; }));
}

TEST(AutopilotRoutes, AWalledInGoalHasNoRoute) {
  const FootGrid grid(Floor(), {Wall({5, 3.5f}, {2, 0.2f}), Wall({5, 6.5f}, {2, 0.2f}), Wall({3.5f, 5}, {0.2f, 2}),
                                Wall({6.5f, 5}, {0.2f, 2})});
  RoutePlanner planner(grid);
  std::vector<Cell> route{At(grid, 0, 0)};
  EXPECT_FALSE(planner.Plan(At(grid, -5, -5), At(grid, 5, 5), {}, route));
  EXPECT_TRUE(route.empty());
  // The nearest open cell to a blocked one is just beside the wall.
  const Cell inWall = At(grid, 3.5f, 0.0f + 5);
  const auto open = planner.NearestOpen(inWall);
  ASSERT_TRUE(open.has_value());
  EXPECT_FALSE(grid.Blocked(*open));
  EXPECT_LT(glm::length(grid.CentreOf(*open) - grid.CentreOf(inWall)), 0.8f);
}

TEST(AutopilotRoutes, WatchedGroundIsWalkedRoundWhenThereIsAWayAndCrossedNarrowestWhenNot) {
  const FootGrid grid(Floor(), {});
  RoutePlanner planner(grid);
  SightMap watched(grid);
  // A watched disc of 2 m on the straight line: going round costs a few metres.
  watched.Disc({0, 0}, 2.0f);
  std::vector<Cell> route;
  std::vector<std::uint8_t> costs;
  watched.Costs(costs, 60, 0, 0);
  ASSERT_TRUE(planner.Plan(At(grid, -6, 0), At(grid, 6, 0), {costs, {}, {}}, route));
  EXPECT_TRUE(std::none_of(route.begin(), route.end(), [&](Cell c) { return watched.Seen(c); }));
  EXPECT_LT(Length(grid, route), 16.0f);

  // A watched band across the whole floor, 1 m wide here and 4 m wide elsewhere: crossed where
  // it is narrow.
  watched.Clear();
  const Vector2 band[] = {{-10, -2}, {10, -2}, {10, 2}, {4, 2}, {4, -1}, {2, -1}, {2, 2}, {-10, 2}};
  watched.FillPolygon(band);
  watched.Costs(costs, 60, 0, 0);
  ASSERT_TRUE(planner.Plan(At(grid, 3, -6), At(grid, 3, 6), {costs, {}, {}}, route));
  const auto seen = std::count_if(route.begin(), route.end(), [&](Cell c) { return watched.Seen(c); });
  EXPECT_GT(seen, 0);
  EXPECT_LE(seen, 5);
}

// The cheapest route by a plain Dijkstra over the same moves, to hold the planner's against.
float CheapestCost(const FootGrid& grid, Cell start, Cell goal, const RoutePlanner::Costs& extra) {
  const int w = grid.width();
  const int h = grid.depth();
  std::vector<float> best(grid.cellCount(), std::numeric_limits<float>::infinity());
  std::vector<std::pair<float, Cell>> open{{0.0f, start}};
  best[start] = 0.0f;
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), std::greater<>());
    const auto [g, c] = open.back();
    open.pop_back();
    if (g > best[c]) continue;
    const int i = static_cast<int>(c) % w;
    const int j = static_cast<int>(c) / w;
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        const int ni = i + di;
        const int nj = j + dj;
        if ((!di && !dj) || ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
        const Cell n = static_cast<Cell>(nj * w + ni);
        if (grid.Blocked(n) ||
            (di && dj && (grid.Blocked(static_cast<Cell>(j * w + ni)) || grid.Blocked(static_cast<Cell>(nj * w + i)))))
          continue;
        const float ng = g + (di && dj ? 1.41421356f : 1.0f) + extra(n);
        if (ng < best[n]) {
          best[n] = ng;
          open.emplace_back(ng, n);
          std::push_heap(open.begin(), open.end(), std::greater<>());
        }
      }
  }
  return best[goal];
}

TEST(AutopilotRoutes, ASearchTakenALittleAtATimeFindsTheCheapestRouteWithinItsBudgetEachTime) {
  // Walls with gaps and dear cells scattered over the floor, from a fixed seed.
  const FootGrid grid(Floor(), {Wall({-2, 3}, {8, 0.2f}), Wall({3, -3}, {7, 0.2f}), Wall({-5, -6}, {0.2f, 3})});
  std::vector<std::uint8_t> dear(grid.cellCount());
  std::uint32_t x = 12345;
  for (auto& d : dear) {
    x = x * 1664525u + 1013904223u;
    d = static_cast<std::uint8_t>((x >> 24) % 7 == 0 ? 60 : (x >> 24) % 3);
  }
  const RoutePlanner::Costs costs{dear, {}, {}};
  RoutePlanner planner(grid);
  const Cell from = At(grid, -8, -8);
  const Cell to = At(grid, 8, 8);
  std::vector<Cell> whole;
  ASSERT_TRUE(planner.Plan(from, to, costs, whole));
  ExpectSoundSteps(grid, whole);
  const float cheapest = CheapestCost(grid, from, to, costs);
  EXPECT_NEAR(planner.endCost(), cheapest, 1e-3f);
  EXPECT_NEAR(planner.CostOf(whole), planner.endCost(), 1e-3f);
  const std::size_t work = planner.lastExpanded();

  // The same search 50 cells at a time, while the layer it was given changes under it.
  planner.BeginPlan(from, to, costs);
  int steps = 0;
  for (std::size_t before = 0; !planner.Advance(50); before = planner.lastExpanded()) {
    EXPECT_LE(planner.lastExpanded() - before, 50u);
    ++steps;
    std::fill(dear.begin(), dear.end(), std::uint8_t{255});
  }
  EXPECT_GE(steps, static_cast<int>(work / 50) - 1);
  ASSERT_TRUE(planner.ended().has_value());
  std::vector<Cell> sliced;
  planner.RouteTo(*planner.ended(), sliced);
  EXPECT_EQ(sliced, whole);
  // A goal behind walls on all sides ends the search with nothing.
  const FootGrid boxed(Floor(), {Wall({5, 3.5f}, {2, 0.2f}), Wall({5, 6.5f}, {2, 0.2f}), Wall({3.5f, 5}, {0.2f, 2}),
                                 Wall({6.5f, 5}, {0.2f, 2})});
  RoutePlanner walled(boxed);
  walled.BeginPlan(At(boxed, -5, -5), At(boxed, 5, 5), {});
  while (!walled.Advance(1000)) {}
  EXPECT_FALSE(walled.ended().has_value());
}

TEST(AutopilotSight, AFanStopsAtAWallAndAnEyeInsideASolidSeesOutOrNothing) {
  // A house 4 m square round (0, 0), and a wall 1 m thick across x = -6.
  const FootGrid grid(Floor(), {Wall({0, 0}, {2, 2}), Wall({-6, 0}, {0.5f, 10})});
  SightMap sight(grid);
  // From (4, 0) looking west (yaw -90) at 9 m: the house's east face stops it.
  sight.Fan({4, 0}, -90.0f, 20.0f, 9.0f, 16);
  EXPECT_TRUE(sight.Seen(At(grid, 3, 0)));
  EXPECT_FALSE(sight.Seen(At(grid, -3, 0)));
  // From inside the house: a radar on its post sees out, the walls not counting, until the wall
  // beyond; a resident indoors sees nothing at all.
  sight.Clear();
  sight.Fan({0, 0}, -90.0f, 20.0f, 9.0f, 16);
  EXPECT_TRUE(sight.Seen(At(grid, -3, 0)));
  EXPECT_TRUE(sight.Seen(At(grid, -5.2f, 0)));
  EXPECT_FALSE(sight.Seen(At(grid, -7.5f, 0)));
  EXPECT_FALSE(sight.Seen(At(grid, 3, 0)));  // behind the watcher
  sight.Clear();
  sight.Fan({0, 0}, -90.0f, 20.0f, 9.0f, 16, 0.5f, SightMap::Eye::BlindInside);
  EXPECT_EQ(std::count(sight.cells().begin(), sight.cells().end(), 1), 0);
  // Once out of the door it sees as any other.
  sight.Fan({-2.6f, 0}, -90.0f, 20.0f, 9.0f, 16, 0.0f, SightMap::Eye::BlindInside);
  EXPECT_TRUE(sight.Seen(At(grid, -5.2f, 0)));
}

TEST(AutopilotSight, APolygonMarksTheCellsWhoseCentresLieInside) {
  const FootGrid grid(Floor(), {});
  SightMap sight(grid);
  // 2 m x 1 m on cell borders: exactly 8 x 4 cells.
  const Vector2 rect[] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
  sight.FillPolygon(rect);
  const auto cells = sight.cells();
  EXPECT_EQ(std::count(cells.begin(), cells.end(), 1), 32);
  EXPECT_TRUE(sight.Seen(At(grid, 1.1f, 1.1f)));
  EXPECT_FALSE(sight.Seen(At(grid, 0.9f, 1.5f)));
  EXPECT_FALSE(sight.Seen(At(grid, 3.1f, 1.5f)));
}

TEST(AutopilotSight, CostsGrowASquareRoundEverySightingUpToTheFloorsEdges) {
  const FootGrid grid(Floor(), {});
  SightMap sight(grid);
  std::vector<std::uint8_t> costs;
  sight.Costs(costs, 60, 3, 4);
  EXPECT_EQ(std::count(costs.begin(), costs.end(), 0), static_cast<long>(costs.size()));
  // One cell in the middle, one in a corner: the ring of four cells round each is near.
  const Vector2 middle[] = {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.25f}, {0.0f, 0.25f}};
  const Vector2 corner[] = {{-10.0f, -10.0f}, {-9.75f, -10.0f}, {-9.75f, -9.75f}, {-10.0f, -9.75f}};
  sight.FillPolygon(middle);
  sight.FillPolygon(corner);
  sight.Costs(costs, 60, 3, 4);
  const int w = grid.width();
  const auto cost = [&](int i, int j) { return static_cast<int>(costs[static_cast<Cell>(j) * w + i]); };
  const Cell mid = At(grid, 0.1f, 0.1f);
  const int mi = static_cast<int>(mid % w);
  const int mj = static_cast<int>(mid / w);
  EXPECT_EQ(cost(mi, mj), 60);
  EXPECT_EQ(cost(0, 0), 60);
  for (const auto& [di, dj, want] : std::vector<std::tuple<int, int, int>>{
           {4, 0, 3}, {-4, 4, 3}, {0, -4, 3}, {5, 0, 0}, {0, 5, 0}, {-5, -5, 0}, {4, 4, 3}})
    EXPECT_EQ(cost(mi + di, mj + dj), want) << di << ", " << dj;
  EXPECT_EQ(cost(4, 4), 3);
  EXPECT_EQ(cost(5, 0), 0);
  EXPECT_EQ(cost(0, 5), 0);
  // 2 x 81 near cells less the two sightings, the corner's square cut by the floor's edge.
  EXPECT_EQ(std::count(costs.begin(), costs.end(), 3), 80 + 24);

  // The middle one alone: its whole square, and nothing else.
  sight.Clear();
  sight.FillPolygon(middle);
  sight.Costs(costs, 60, 3, 4);
  EXPECT_EQ(std::count(costs.begin(), costs.end(), 3), 80);
  EXPECT_EQ(cost(mi, mj), 60);
  EXPECT_EQ(cost(mi - 4, mj - 4), 3);
  EXPECT_EQ(cost(mi + 5, mj), 0);
  EXPECT_EQ(cost(0, 0), 0);
}

TEST(AutopilotCosts, ARoundPricedAFewPointsAtATimeGivesTheWayToHideThatItGivesAtOnce) {
  // A house in the middle and a resident walking a round in front of it.
  const FootGrid grid(Floor(), {Wall({0, 4}, {2, 2})});
  app::Lookout::Round round;
  const Vector2 corners[] = {{-3, 1}, {3, 1}, {3, -2}, {-3, -2}};
  round.points = app::Lookout::Along(corners, grid);
  round.radius = 6.0f;
  round.walked = true;
  app::CostLayers whole(grid);
  whole.PriceRound(round);
  app::CostLayers sliced(grid);
  sliced.BeginRound(round);
  EXPECT_FALSE(sliced.roundPriced());
  int steps = 1;
  while (!sliced.AdvanceRound(3)) ++steps;
  EXPECT_EQ(steps, static_cast<int>((round.points.size() + 2) / 3));
  EXPECT_TRUE(sliced.roundPriced());
  int differing = 0;
  int seenByMany = 0;
  for (Cell c = 0; c < grid.cellCount(); ++c) {
    differing += whole.SeenBy(c) != sliced.SeenBy(c) || whole.Hide()(c) != sliced.Hide()(c);
    seenByMany += whole.SeenBy(c) > 5;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(seenByMany, 0);
  // Behind the house no point of the round sees; on the round the way is dear.
  EXPECT_EQ(whole.SeenBy(At(grid, 0, 8)), 0);
  EXPECT_GT(whole.Hide()(At(grid, 0, 1)), 0.0f);
  // A new round drops the old one's prices until it is priced in its turn.
  sliced.BeginRound({});
  EXPECT_EQ(sliced.SeenBy(At(grid, 0, 1)), 0);
}

// Lines, fans and rounds reaching as far as a float goes (a level may say 3e38 m) stay on the
// floor, in cells, with their way kept.
TEST(AutopilotFarValues, AWalkTowardsAFarPointCrossesTheFloorOnItsWayAndStopsAtTheEdge) {
  const FootGrid grid(Floor(), {});
  const Vector2 from{1.1f, -0.3f};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vector2 to : {Vector2(1e9f, 0), Vector2(0, -3e38f), Vector2(3e38f, 3e38f), Vector2(-1e6f, 2e6f),
                           Vector2(-3.4e38f, 1e30f), Vector2(12, 0.7f)}) {
    std::vector<Cell> crossed;
    const Vector2 stop = grid.Walk(from, to, [&](Cell c) {
      crossed.push_back(c);
      return true;
    });
    ASSERT_FALSE(crossed.empty()) << to.x << ", " << to.y;
    EXPECT_EQ(crossed.front(), At(grid, from.x, from.y));
    EXPECT_LE(crossed.size(), static_cast<std::size_t>(grid.width() + grid.depth()));
    for (std::size_t k = 1; k < crossed.size(); ++k) {
      const long step = static_cast<long>(crossed[k]) - static_cast<long>(crossed[k - 1]);
      EXPECT_TRUE(step == 1 || step == -1 || step == grid.width() || step == -grid.width()) << "a jump at " << k;
    }
    // On the floor's edge, and on the line towards the far point.
    EXPECT_NEAR(std::max(std::abs(stop.x), std::abs(stop.y)), 10.0f, 1e-3f) << to.x << ", " << to.y;
    const glm::dvec2 way = glm::dvec2(to) - glm::dvec2(from);
    const glm::dvec2 went = glm::dvec2(stop) - glm::dvec2(from);
    EXPECT_NEAR((way.x * went.y - way.y * went.x) / glm::length(way), 0.0, 1e-3) << to.x << ", " << to.y;
  }
  // Towards no point at all, or from off the floor: nothing is crossed.
  for (const auto& [a, b] : std::vector<std::pair<Vector2, Vector2>>{
           {from, {nan, 0}}, {{3e38f, 0}, from}, {{nan, nan}, from}, {{-1e9f, 0}, {1e9f, 0}}}) {
    int visits = 0;
    grid.Walk(a, b, [&](Cell) { return ++visits, true; });
    EXPECT_EQ(visits, 0) << a.x << " to " << b.x;
  }
}

TEST(AutopilotFarValues, FarFansAndPolygonsMarkTheFloorTheyReach) {
  // A room 10 m square, walled on all four sides.
  const FootGrid grid(
      Floor(), {Wall({0, 5}, {5, 0.2f}), Wall({0, -5}, {5, 0.2f}), Wall({5, 0}, {0.2f, 5}), Wall({-5, 0}, {0.2f, 5})});
  SightMap far(grid);
  SightMap near(grid);
  // All round: the walls stop it, however far it would see.
  far.Fan({0.3f, 0.6f}, 0.0f, 360.0f, 3e38f, 144);
  near.Fan({0.3f, 0.6f}, 0.0f, 360.0f, 20.0f, 144);
  EXPECT_TRUE(far.Seen(At(grid, 4.3f, 0)));
  EXPECT_FALSE(far.Seen(At(grid, 6, 0)));
  EXPECT_TRUE(std::equal(far.cells().begin(), far.cells().end(), near.cells().begin()));

  // On an open floor a beam that sees 3e38 m reaches the far edge.
  const FootGrid open(Floor(), {});
  SightMap beam(open);
  beam.Fan({0, 0}, 90.0f, 20.0f, 3e38f, 24);
  EXPECT_TRUE(beam.Seen(At(open, 9.9f, 0)));
  EXPECT_FALSE(beam.Seen(At(open, -1, 0)));

  // A drawn shape whose corners lie 3e38 m away covers the whole floor; one with a corner that is
  // no number covers nothing.
  SightMap shape(open);
  const Vector2 huge[] = {{-3e38f, -3e38f}, {3e38f, -3e38f}, {0, 3e38f}};
  shape.FillPolygon(huge);
  EXPECT_EQ(std::count(shape.cells().begin(), shape.cells().end(), 1), static_cast<long>(open.cellCount()));
  shape.Clear();
  const Vector2 broken[] = {{0, 0}, {5, 0}, {std::numeric_limits<float>::quiet_NaN(), 5}};
  shape.FillPolygon(broken);
  EXPECT_EQ(std::count(shape.cells().begin(), shape.cells().end(), 1), 0);
}

TEST(AutopilotFarValues, ARoundIsLookedFromOnlyWhereItPassesOverTheFloor) {
  const FootGrid grid(Floor(), {});
  // Two points on the floor, 10 m apart, and one a million metres off.
  const Vector2 round[] = {{-5, -5}, {5, -5}, {1e6f, 3}};
  const std::vector<Vector2> along = app::Lookout::Along(round, grid);
  // The leg on the floor every metre (and the next leg's start); of the far legs only the few
  // metres over the floor.
  EXPECT_EQ(std::count_if(along.begin(), along.end(), [](Vector2 p) { return p.y == -5.0f; }), 11);
  EXPECT_LT(along.size(), 60u);
  for (const Vector2 p : along) EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 13.0f + 1e-3f);
  // A round wholly off the floor is looked from nowhere.
  const Vector2 away[] = {{1e9f, 1e9f}, {2e9f, 1e9f}, {2e9f, 3e9f}};
  EXPECT_TRUE(app::Lookout::Along(away, grid).empty());
}

}  // namespace
