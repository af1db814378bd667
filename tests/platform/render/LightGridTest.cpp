// The light grid a pixel reads its lamps from: every point a lamp lights lies in a cell that lists
// it, and a lamp far off is not listed, so a pixel pays only for the lamps that reach it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/LightGrid.h"

using namespace platform;

namespace {

// Whether the lit shader adds anything of the lamp at p (its fade and cone are exactly 0 outside).
bool Lights(const LightGrid::Lamp& lamp, const Vector3& p) {
  const Vector3 to = lamp.position - p;
  const float d = glm::length(to);
  if (d >= lamp.range) return false;
  if (lamp.cosOuter < -1.5f) return true;
  return glm::dot(-to / std::max(d, 1e-4f), lamp.forward) > lamp.cosOuter;
}

LightGrid::Lamp Spot(Vector3 position, Vector3 forward, float range, float spotAngle) {
  return {position, range, glm::normalize(forward), std::cos(spotAngle * 0.5f * Mathf::Deg2Rad)};
}

struct Case {
  const char* name;
  LightGrid::Lamp lamp;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LightGridReach : public testing::TestWithParam<Case> {};

// The content's street lamp and radar, a spot aimed along -x, a nearly flat wide one, and a point light.
const Case kCases[] = {
    {"LampStraightDown", Spot({2, 4, 3}, {0, -1, 0}, 7, 50)},
    {"RadarAlongTheGround", Spot({0, 1, 0}, {0.5f, -0.1f, 0.86f}, 10, 36)},
    {"AlongMinusX", Spot({-3, 2, 5}, {-1, -0.3f, 0.1f}, 9, 40)},
    {"WideSpot", Spot({1, 3, -2}, {0.2f, -1, 0.3f}, 6, 178)},
    {"PointLight", {{4, 1.5f, 4}, 5, {0, 0, 1}, -2.0f}},
};

TEST_P(LightGridReach, EveryLitPointIsInACellThatListsTheLamp) {
  const LightGrid::Lamp& lamp = GetParam().lamp;
  // A far lamp beside it, so the grid spans more than this lamp's reach.
  LightGrid grid;
  grid.Build({lamp, Spot({40, 4, 40}, {0, -1, 0}, 7, 50)});
  int lit = 0, unlisted = 0;
  for (float x = lamp.position.x - 12; x <= lamp.position.x + 12; x += 0.13f)
    for (float z = lamp.position.z - 12; z <= lamp.position.z + 12; z += 0.13f) {
      const bool listed = (grid.MaskAt(x, z) & 1u) != 0;
      bool anyLit = false;
      for (float y = -1; y <= 6; y += 0.25f) anyLit = anyLit || Lights(lamp, {x, y, z});
      lit += anyLit;
      unlisted += !listed;
      EXPECT_TRUE(listed || !anyLit) << "lit but not listed at " << x << ", " << z;
    }
  EXPECT_GT(lit, 100);
  // The grid is a bound, not everything: much of the square round the lamp lists it not.
  EXPECT_GT(unlisted, 1000);
}

INSTANTIATE_TEST_SUITE_P(Lamps, LightGridReach, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LightGrid, ListsOnlyTheLampsThatReachACellAndTheFirstEight) {
  std::vector<LightGrid::Lamp> lamps;
  for (int i = 0; i < 10; ++i) lamps.push_back(Spot({10.0f * i, 4, 0}, {0, -1, 0}, 7, 50));
  LightGrid grid;
  grid.Build(lamps);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(grid.MaskAt(10.0f * i, 0), 1u << i) << "under lamp " << i;
  // The ninth and tenth lamps are past what the shader takes: nothing lists them.
  EXPECT_EQ(grid.MaskAt(80, 0), 0u);
  EXPECT_EQ(grid.MaskAt(5, 30), 0u);  // off the grid
  EXPECT_LE(grid.width(), LightGrid::kMaxSide);
  EXPECT_LE(grid.height(), LightGrid::kMaxSide);

  grid.Build({});
  EXPECT_EQ(grid.MaskAt(0, 0), 0u);
}

}  // namespace
