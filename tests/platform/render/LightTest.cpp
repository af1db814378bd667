// What a spot light's drawn footprint covers: exactly the ground nearer than its range and within
// half its angle of its axis, for lamps aimed down and radars aimed along the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/GroundOutline.h"
#include "platform/render/Light.h"

using namespace platform;

namespace {

struct Aim {
  const char* name;
  Vector3 position;
  Vector3 euler;  // degrees
  float spotAngle;
  float range;
};
void PrintTo(const Aim& a, std::ostream* os) { *os << a.name; }

class SpotFootprint : public testing::TestWithParam<Aim> {
 protected:
  Light& Place(const Aim& a) {
    auto& light = engine.CreateObject("spot").AddComponent<Light>();
    light.type = LightType::Spot;
    light.transform().SetPosition(a.position);
    light.transform().SetRotation(Quat::Euler(a.euler));
    light.spotAngle = a.spotAngle;
    light.range = a.range;
    return light;
  }
  Engine engine;
};

// A street lamp, a radar on its post (the content's), one tilted down a little, and one whose
// range ends before its cone would reach far.
const Aim kAims[] = {
    {"LampStraightDown", {2, 4, 3}, {90, 0, 0}, 50, 7},
    {"RadarAlongTheGround", {0, 1, 0}, {0, 30, 0}, 36, 10},
    {"TiltedDown", {-3, 2, 5}, {20, -70, 0}, 40, 9},
    {"ShortReach", {0, 3, 0}, {45, 0, 0}, 60, 4},
};

TEST_P(SpotFootprint, CoversExactlyTheGroundInsideTheConeAndTheRange) {
  const Aim& a = GetParam();
  Light& light = Place(a);
  const auto outline = light.GroundFootprint();
  ASSERT_GE(outline.size(), 3u);
  const Vector3 apex = light.transform().position(), axis = light.transform().forward();
  const float half = a.spotAngle * 0.5f;
  int inside = 0;
  // A grid of ground points around the light: clear of the border by 3 cm, the drawing and the
  // geometry agree.
  for (float x = apex.x - 12; x <= apex.x + 12; x += 0.1f)
    for (float z = apex.z - 12; z <= apex.z + 12; z += 0.1f) {
      const Vector3 p(x, 0, z);
      const bool reached = Vec::Distance(apex, p) < a.range && Vec::Angle(axis, p - apex) < half;
      const float d = DistanceFromOutline(outline, x, z);
      if (std::fabs(d) < 0.03f) continue;
      ASSERT_EQ(d < 0, reached) << "at (" << x << ", " << z << "), " << d << " m from the drawn border";
      inside += reached;
    }
  EXPECT_GT(inside, 50) << "the footprint covers some ground";
}

INSTANTIATE_TEST_SUITE_P(Aims, SpotFootprint, testing::ValuesIn(kAims),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpotFootprintReach, ARadarAtOneMetreIsDrawnFromItsBeamsLowerEdgeToItsRange) {
  Engine engine;
  auto& light = engine.CreateObject("radar").AddComponent<Light>();
  light.type = LightType::Spot;
  light.transform().SetPosition({0, 1, 0});
  light.spotAngle = 36;
  light.range = 10;
  float nearest = 1e9f, farthest = 0;
  for (const Vector3& q : light.GroundFootprint()) {
    nearest = std::min(nearest, q.z);
    farthest = std::max(farthest, Vec::Distance(q, light.transform().position()));
  }
  // The lower edge meets the ground at 1 / tan 18 degrees; nothing nearer is lit.
  EXPECT_NEAR(nearest, 1 / std::tan(18 * Mathf::Deg2Rad), 0.02f);
  EXPECT_NEAR(farthest, 10.0f, 0.01f);
}

TEST(SpotFootprintReach, NothingIsDrawnWhereTheConeMissesTheGround) {
  Engine engine;
  auto& light = engine.CreateObject("spot").AddComponent<Light>();
  light.type = LightType::Spot;
  light.spotAngle = 30;
  light.range = 10;
  struct Case {
    const char* why;
    Vector3 position;
    Vector3 euler;
    LightType type;
  };
  const Case cases[] = {
      {"aimed at the sky", {0, 2, 0}, {-60, 0, 0}, LightType::Spot},
      {"the ground beyond its range", {0, 12, 0}, {90, 0, 0}, LightType::Spot},
      {"below the ground", {0, -1, 0}, {90, 0, 0}, LightType::Spot},
      {"not a spot light", {0, 4, 0}, {90, 0, 0}, LightType::Point},
  };
  for (const Case& c : cases) {
    light.transform().SetPosition(c.position);
    light.transform().SetRotation(Quat::Euler(c.euler));
    light.type = c.type;
    EXPECT_TRUE(light.GroundFootprint().empty()) << c.why;
  }
}

}  // namespace
