/*
 * Runs small physics scenes step by step and compares the bodies with values worked out by hand:
 * resting height, sliding distance, change of velocity, push by a kinematic body. Each test builds
 * its own scene, sets up colliders and bodies, advances it with Steps and then reads positions and
 * velocities, so no state passes between tests. A step is kDt long, fifty to the second, and the
 * expected numbers depend on that. The last test records a busier scene twice and requires both
 * recordings to match bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

enum class Ground { Box, Mesh };
void PrintTo(Ground g, std::ostream* os) { *os << (g == Ground::Box ? "Box" : "Mesh"); }

class Grounded : public ::testing::TestWithParam<Ground> {};

// The player's set-up: a frozen-rotation capsule whose centre sits 0.9 above its origin.
TEST_P(Grounded, CapsuleRestsOnTheGroundAndStaysThere) {
  Scene s;
  // Both grounds have their surface at y = 0: the box is 1 high and centred at -0.5. The same
  // expectations therefore fit either one.
  if (GetParam() == Ground::Box)
    s.Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  else
    s.Plane("Ground", 0.0f, 20.0f);
  GameObject& player = s.engine.CreateObject("Player");
  // Dropped from half a metre. The capsule's lower end is at its origin (0.9 up to the centre,
  // less half of 1.8), so at rest the origin's height is 0.
  player.transform().SetPosition({0, 0.5f, 0});
  auto& capsule = player.AddComponent<CapsuleCollider>();
  capsule.center = {0, 0.9f, 0};
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  Rigidbody& rb = s.Body(player);
  rb.SetFreezeRotation(true);

  // Two seconds to fall and settle. The next hundred steps are watched one by one, since a single
  // reading at the end would miss a body that trembles.
  s.Steps(100);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 100; ++i) {
    s.Steps(1);
    lo = std::min(lo, player.transform().position().y);
    hi = std::max(hi, player.transform().position().y);
  }
  EXPECT_NEAR(player.transform().position().y, 0.0f, 0.03f);
  EXPECT_LT(hi - lo, 0.005f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  EXPECT_NEAR(Quat::Angle(player.transform().rotation(), Quat::identity), 0.0f, 1e-3f);

  // The motor's ground checks start inside its own capsule, which they must not report.
  const Vector3 p = player.transform().position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 0.9f, 0), Vec::down, hit, 10.9f, 1));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  EXPECT_NEAR(p.y - hit.point.y, 0.0f, 0.03f);
  // The sphere is a little thinner than the capsule and starts with its lowest point 0.03 above
  // the ground, so it has to travel only that far.
  ASSERT_TRUE(Physics::SphereCast(p + Vector3(0, 0.3f, 0), 0.27f, Vec::down, hit, 0.8f, 1));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
}

INSTANTIATE_TEST_SUITE_P(Grounds, Grounded, ::testing::Values(Ground::Box, Ground::Mesh),
                         [](const auto& info) { return info.param == Ground::Box ? "Box" : "Mesh"; });

struct FrictionCase {
  const char* name;
  PhysicMaterialCombine mode;
  float friction;  // the combined value the mode gives 0.2 against the ground's 0.6
};
void PrintTo(const FrictionCase& c, std::ostream* os) { *os << c.name << " -> friction " << c.friction; }

class FrictionCombine : public ::testing::TestWithParam<FrictionCase> {};

// A box sliding at 4 m/s stops after v² / (2 μ g) with μ the combined friction.
TEST_P(FrictionCombine, SlidingBoxStopsWhereTheCombinedFrictionSays) {
  Scene s;
  GameObject& ground = s.Box("Ground", {0, -0.5f, 0}, {60, 1, 10});
  auto groundMaterial = std::make_shared<PhysicMaterial>("Road");  // 0.6, Average
  ground.GetComponent<BoxCollider>()->sharedMaterial = groundMaterial;
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto m = std::make_shared<PhysicMaterial>("Crate");
  m->dynamicFriction = m->staticFriction = 0.2f;
  // The ground keeps Average, so the expected values also show that the crate's mode wins over it:
  // Minimum must give 0.2, where Average would give 0.4.
  m->frictionCombine = GetParam().mode;
  crate.GetComponent<BoxCollider>()->SetMaterial(m);
  Rigidbody& rb = s.Body(crate);
  // Keeps the box from tipping, so that sliding friction alone uses up its speed.
  rb.SetFreezeRotation(true);
  rb.SetVelocity({4, 0, 0});
  int steps = 0;
  // Ends when the box has stopped or after 400 steps. The lowest friction, 0.12, needs about 3.4
  // seconds or 170 steps, so reaching 400 means it never stopped.
  do {
    s.Steps(1);
  } while (++steps < 400 && glm::length(rb.velocity()) > 1e-3f);
  // For Average this is 16 / (2 * 0.4 * 9.81), about 2.04 m; for Multiply, about 6.8 m, still well
  // on the ground's 30 m to that side.
  const float expected = 16.0f / (2.0f * GetParam().friction * 9.81f);
  EXPECT_NEAR(crate.transform().position().x, expected, expected * 0.06f);
  EXPECT_LT(steps, 400);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrictionCombine,
                         ::testing::Values(FrictionCase{"Average", PhysicMaterialCombine::Average, 0.4f},
                                           FrictionCase{"Minimum", PhysicMaterialCombine::Minimum, 0.2f},
                                           FrictionCase{"Multiply", PhysicMaterialCombine::Multiply, 0.12f},
                                           FrictionCase{"Maximum", PhysicMaterialCombine::Maximum, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Materials, AssignedWhileTouchingTakesEffectAtTheNextStep) {
  Scene s;
  s.Box("Ground", {0, -0.5f, 0}, {80, 1, 10});
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto slippy = std::make_shared<PhysicMaterial>("slippyPhysics");
  slippy->dynamicFriction = slippy->staticFriction = 0;
  // Minimum with 0 gives no friction whatever the ground has; Maximum with 1 below likewise lifts
  // the pair to 1.
  slippy->frictionCombine = PhysicMaterialCombine::Minimum;
  auto grip = std::make_shared<PhysicMaterial>("maxFrictionPhysics");
  grip->dynamicFriction = grip->staticFriction = 1;
  grip->frictionCombine = PhysicMaterialCombine::Maximum;
  auto* collider = crate.GetComponent<BoxCollider>();
  collider->SetMaterial(slippy);
  Rigidbody& rb = s.Body(crate);
  rb.SetFreezeRotation(true);
  rb.SetVelocity({4, 0, 0});
  s.Steps(25);
  EXPECT_NEAR(rb.velocity().x, 4.0f, 1e-3f);  // no friction at all
  const float x0 = crate.transform().position().x;
  // The crate already lies on the ground, so the new material has to reach a contact that exists,
  // not one made by a fresh touch.
  collider->SetMaterial(grip);
  s.Steps(100);
  EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
  // Measured from where the material changed: 16 / 19.62 is about 0.82 m.
  EXPECT_NEAR(crate.transform().position().x - x0, 16.0f / (2.0f * 9.81f), 0.1f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  float amount;
  // VelocityChange gives the amount itself and Impulse divides it by the mass (2 / 50 = 0.04).
  // Force and Acceleration act over one step of 0.02 s: 100 * 0.02 / 2 = 1, and 100 * 0.02 = 2
  // whatever the mass.
  float deltaV;
};
void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << c.name << ", mass " << c.mass << " -> change " << c.deltaV;
}

class Forces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(Forces, ChangeVelocityByModeAndMass) {
  Scene s;
  GameObject& ball = s.Sphere("Ball", {0, 5, 0}, 0.5f);
  Rigidbody& rb = s.Body(ball);
  rb.useGravity = false;
  rb.mass = GetParam().mass;
  rb.AddForce({GetParam().amount, 0, 0}, GetParam().mode);
  EXPECT_EQ(rb.velocity(), Vec::zero);  // applied by the step, not at once
  s.Steps(1);
  EXPECT_NEAR(rb.velocity().x, GetParam().deltaV, 1e-5f);
  // The position already moves with the new velocity in the step that applies the force.
  EXPECT_NEAR(ball.transform().position().x, GetParam().deltaV * kDt, 1e-6f);
  s.Steps(1);
  // A force still being applied would have doubled the change by now.
  EXPECT_NEAR(rb.velocity().x, GetParam().deltaV, 1e-5f);  // used up by one step
}

INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"VelocityChangeLight", ForceMode::VelocityChange, 1, 2, 2},
                                           ForceCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 50, 2, 2},
                                           ForceCase{"ImpulseLight", ForceMode::Impulse, 1, 2, 2},
                                           ForceCase{"ImpulseHeavy", ForceMode::Impulse, 50, 2, 0.04f},
                                           ForceCase{"Force", ForceMode::Force, 2, 100, 1},
                                           ForceCase{"AccelerationHeavy", ForceMode::Acceleration, 50, 100, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bodies, GravityOnlyWhereAsked) {
  Scene s;
  Rigidbody& falls = s.Body(s.Sphere("Falls", {0, 10, 0}, 0.5f));
  Rigidbody& floats = s.Body(s.Sphere("Floats", {5, 10, 0}, 0.5f));
  floats.useGravity = false;
  s.Steps(50);  // one second
  // Fifty steps of 0.02 s add up to 9.81 m/s; there is no ground to hit on the way.
  EXPECT_NEAR(falls.velocity().y, -9.81f, 1e-3f);
  EXPECT_EQ(floats.velocity(), Vec::zero);
  EXPECT_EQ(floats.transform().position(), Vector3(5, 10, 0));
}

TEST(Bodies, KinematicBodyMovedByItsTransformPushesADynamicOne) {
  Scene s;
  s.Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& car = s.Box("Car", {-3, 0.5f, 0}, {1, 1, 1});
  Rigidbody& carBody = s.Body(car, true);
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  s.Body(crate);
  // Sixty moves of 0.05 m take the car from -3 to 0. At 0.02 s a step that is the 2.5 m/s expected
  // below, though no velocity is ever set.
  for (int i = 0; i < 60; ++i) {
    car.transform().SetPosition(car.transform().position() + Vector3(0.05f, 0, 0));
    s.Steps(1);
  }
  EXPECT_NEAR(car.transform().position().x, 0.0f, 1e-4f);  // the world never moves it back
  EXPECT_NEAR(carBody.velocity().x, 2.5f, 1e-3f);          // its motion over the step
  // Car and crate are each 1 wide, so with the car at 0 the crate's centre belongs near 1 or
  // beyond; 0.9 leaves room for a slight overlap.
  EXPECT_GT(crate.transform().position().x, 0.9f);         // pushed ahead of the car
}

// A small busy scene: a stack, a ball rolling off a crate edge, a pushed capsule.
std::vector<float> Trajectory() {
  Scene s;
  s.Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 5; ++i)
    bodies.push_back(&s.Body(s.Box("Stack" + std::to_string(i), {0.05f * i, 0.5f + 1.01f * i, 0}, {1, 1, 1})));
  // The crate below ends at x = 2.5, so the ball's centre is just past the edge and it must roll
  // off.
  bodies.push_back(&s.Body(s.Sphere("Ball", {2.55f, 3, 0}, 0.3f)));
  s.Box("Crate", {2, 0.5f, 0}, {1, 1, 1});
  Rigidbody& pushed = s.Body(s.Capsule("Pushed", {-3, 1, 0}, 0.3f, 1.8f));
  pushed.SetFreezeRotation(true);
  bodies.push_back(&pushed);
  std::vector<float> out;
  for (int step = 0; step < 150; ++step) {
    pushed.AddForce({10, 0, 0.5f}, ForceMode::Force);
    s.Steps(1);
    // The order fixes the layout of the result: seven floats a body, with the stack at 0 to 4, the
    // ball at 5 and the capsule at 6. The determinism test finds its values by these places.
    for (Rigidbody* b : bodies) {
      const Vector3 p = b->position();
      const Quaternion q = b->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
  }
  return out;
}

TEST(Determinism, TwoIdenticalRunsGiveIdenticalTrajectories) {
  const std::vector<float> a = Trajectory();
  const std::vector<float> b = Trajectory();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, which is stricter than comparing values: even 0 and -0 would count as a
  // difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // The scene really moves: the ball rolls off the crate's edge and the capsule is pushed.
  const std::size_t perStep = 7 * 7, last = a.size() - perStep;
  // Compares the ball's x after the first step with its x after the last, at 5 * 7 floats into
  // each step's block of 49. Two runs in which nothing moved would match as well, so this guards
  // the check above.
  EXPECT_GT(a[last + 5 * 7], a[5 * 7] + 0.1f);
  EXPECT_GT(a[last + 6 * 7], a[6 * 7] + 1.0f);
}

}  // namespace
}  // namespace physics_test
