/*
 * Checks the outline a Projector's cone leaves on the ground plane y = 0 against plain
 * trigonometry: a circle when aimed straight down, a stretched shape when tilted, and nothing when
 * the cone points up or its far plane ends too soon.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Projector.h"

using namespace platform;

TEST(Projector, FootprintStraightDownIsACircleOfTheConeRadius) {
  Engine engine;
  auto& p = engine.CreateObject("cctv").AddComponent<Projector>();
  p.transform().SetPosition({2, 10, 3});
  p.transform().SetRotation(Quat::Euler(90, 0, 0));  // pitched down: forward is -y
  p.fieldOfView = 60;
  const auto outline = p.GroundFootprint(32);
  ASSERT_GE(outline.size(), 32u);
  // fieldOfView is the full angle, so half of 60 degrees is used: 10 * tan 30 is about 5.77.
  const float radius = 10 * std::tan(30 * Mathf::Deg2Rad);
  for (const auto& q : outline) {
    EXPECT_FLOAT_EQ(q.y, 0.0f);
    // The polygon's corners lie on the circle, its edge midpoints a little inside.
    const float d = std::hypot(q.x - 2, q.z - 3);
    EXPECT_LE(d, radius * 1.0001f);
    // With 32 corners the edge midpoints lie at cos(pi / 32), about 0.995 of the radius, which is
    // the least distance allowed.
    EXPECT_GE(d, radius * std::cos(Mathf::PI / 32) * 0.999f);
  }
}

TEST(Projector, FootprintOfATiltedConeStretchesAwayAndMissesWhenAimedUp) {
  Engine engine;
  auto& p = engine.CreateObject("cctv").AddComponent<Projector>();
  p.transform().SetPosition({0, 4, 0});
  p.transform().SetRotation(Quat::Euler(45, 0, 0));  // looking down and along +z
  p.fieldOfView = 30;
  p.farClipPlane = 50;
  auto outline = p.GroundFootprint();
  ASSERT_FALSE(outline.empty());
  float nearZ = 1e9f, farZ = -1e9f;
  for (const auto& q : outline) {
    nearZ = std::min(nearZ, q.z);
    farZ = std::max(farZ, q.z);
  }
  // Edges at 30 and 60 degrees below the horizon.
  EXPECT_NEAR(nearZ, 4 / std::tan(60 * Mathf::Deg2Rad), 0.05f);
  // The axis is 45 degrees down and the half angle 15, so the ground is met from 4 / tan 60 = 2.31
  // to 4 / tan 30 = 6.93.
  EXPECT_NEAR(farZ, 4 / std::tan(30 * Mathf::Deg2Rad), 0.05f);
  p.transform().SetRotation(Quat::Euler(-45, 0, 0));
  EXPECT_TRUE(p.GroundFootprint().empty()) << "aimed at the sky";
  // The downward aim is restored so that only the far plane can empty the outline: the nearest
  // ground is 4 below, beyond a reach of 3.
  p.transform().SetRotation(Quat::Euler(45, 0, 0));
  p.farClipPlane = 3;
  EXPECT_TRUE(p.GroundFootprint().empty()) << "the ground is beyond its reach";
}
