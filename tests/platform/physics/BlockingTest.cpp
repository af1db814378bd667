#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// Solid colliders of every kind, each placed so that its side facing the mover lies at z = 3
// in front of a body coming along +z at x = 0. restZ is where the centre of the player's
// capsule (radius 0.3) comes to rest against it.
struct Obstacle {
  const char* name;
  Vector3 position;
  Vector3 scale;
  float yaw;
  float restZ;
  void (*build)(GameObject&);
};

constexpr float kFace = 3.0f;
constexpr float kRadius = 0.3f;

void WallBox(GameObject& o) { o.AddComponent<BoxCollider>().size = {10, 2, 1}; }
void UnitBox(GameObject& o) { o.AddComponent<BoxCollider>(); }
void TallBox(GameObject& o) { o.AddComponent<BoxCollider>().size = {1, 2, 4}; }
void CubeBox(GameObject& o) { o.AddComponent<BoxCollider>().size = {2, 2, 2}; }
void Ball(GameObject& o) { o.AddComponent<SphereCollider>().radius = 1.0f; }
void LyingCapsule(GameObject& o) {
  auto& c = o.AddComponent<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 10.0f;
  c.direction = 0;
}
void Post(GameObject& o) {
  auto& c = o.AddComponent<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 2.0f;
}
// A unit square in the object's x-y plane, facing -z.
void Panel(GameObject& o) {
  o.AddComponent<MeshCollider>().SetMesh({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}},
                                         {0, 2, 1, 0, 3, 2});
}

const float kDiagonal = 1.41421356f;  // half the diagonal of the 2 m cube
const Obstacle kObstacles[] = {
    {"Box", {0, 1, 3.5f}, {1, 1, 1}, 0, kFace - kRadius, WallBox},
    {"ScaledBox", {0, 1, 3.5f}, {10, 2, 1}, 0, kFace - kRadius, UnitBox},
    {"TallBox", {0, 1, 5}, {1, 1, 1}, 0, kFace - kRadius, TallBox},
    {"TallBoxScaled", {0, 1, 3.5f}, {3, 1, 0.25f}, 0, kFace - kRadius, TallBox},
    {"TallBoxTurned", {0, 1, 3.5f}, {1, 1, 1}, 90, kFace - kRadius, TallBox},
    // Turned by 45 degrees it meets the body with a vertical edge.
    {"CubeOnEdge", {0, 1, kFace + kDiagonal}, {1, 1, 1}, 45, kFace - kRadius, CubeBox},
    {"Sphere", {0, 0.9f, 4}, {1, 1, 1}, 0, 4 - 1 - kRadius, Ball},
    {"SphereScaled", {0, 0.9f, 4.5f}, {1.5f, 1.5f, 1.5f}, 0, 4.5f - 1.5f - kRadius, Ball},
    {"CapsuleLying", {0, 1, 3.5f}, {1, 1, 1}, 0, kFace - kRadius, LyingCapsule},
    {"CapsuleScaled", {0, 1, 4}, {2, 1.5f, 2}, 0, kFace - kRadius, Post},
    {"Mesh", {0, 0, 3}, {10, 2, 1}, 0, kFace - kRadius, Panel},
    {"MeshBackFace", {0, 0, 3}, {10, 2, 1}, 180, kFace - kRadius, Panel},
    // Built across the path (in the object's y-z plane) and turned a quarter to face it.
    {"MeshTurned",
     {0, 0, 3},
     {1, 2, 1},
     90,
     kFace - kRadius,
     [](GameObject& o) {
       o.AddComponent<MeshCollider>().SetMesh({{0, 0, -4}, {0, 0, 4}, {0, 1, 4}, {0, 1, -4}}, {0, 1, 2, 0, 2, 3});
     }},
};

struct BlockCase {
  Obstacle obstacle;
  float speed;  // m/s
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.obstacle.name << " at " << c.speed << " m/s"; }

// Without continuous detection a body may end one step's travel inside before it is pushed out.
float MostInside(const BlockCase& c) { return c.obstacle.restZ + c.speed * kDt + 0.05f; }

std::string CaseName(const testing::TestParamInfo<BlockCase>& info) {
  return std::string(info.param.obstacle.name) + "At" + std::to_string(static_cast<int>(info.param.speed)) + "ms";
}

std::vector<BlockCase> Cases() {
  std::vector<BlockCase> cases;
  for (const Obstacle& o : kObstacles)
    for (float speed : {1.6f, 4.0f, 6.0f}) cases.push_back({o, speed});
  return cases;
}

GameObject& Place(Scene& s, const Obstacle& o) {
  GameObject& g = s.engine.CreateObject(o.name);
  g.transform().SetPositionAndRotation(o.position, Quat::Euler(Vector3(0, o.yaw, 0)));
  g.transform().SetLocalScale(o.scale);
  o.build(g);
  return g;
}

// The player's body as a scene file builds it: every field set before anything is enabled, the
// body before its collider.
Rigidbody& LoadedCapsule(Scene& s) {
  Engine::ActivationBatch batch(s.engine);
  GameObject& p = s.engine.CreateObject("Mover");
  auto& rb = p.AddComponent<Rigidbody>();
  rb.mass = 60;
  rb.constraints = RigidbodyConstraints::FreezeRotation;
  auto& c = p.AddComponent<CapsuleCollider>();
  c.center = {0, 0.9f, 0};
  c.radius = kRadius;
  c.height = 1.8f;
  return rb;
}

class Blocking : public testing::TestWithParam<BlockCase> {};

// Driven like the motor drives the player: its horizontal velocity set before every step.
TEST_P(Blocking, DrivenCapsuleStopsAtTheFaceAndStaysUpright) {
  const BlockCase& c = GetParam();
  Scene s;
  s.Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Place(s, c.obstacle);
  Rigidbody& rb = LoadedCapsule(s);
  float deepest = -1e9f;
  for (int i = 0; i < 150; ++i) {
    rb.SetVelocity({0, rb.velocity().y, c.speed});
    s.Steps(1);
    deepest = std::max(deepest, rb.position().z);
  }
  EXPECT_NEAR(rb.position().z, c.obstacle.restZ, 0.03f) << "at rest against it";
  EXPECT_LT(deepest, MostInside(c)) << "never far inside";
  EXPECT_NEAR(rb.position().x, 0.0f, 0.02f);
  EXPECT_NEAR(rb.position().y, 0.0f, 0.03f) << "on the ground";
  EXPECT_LT(Quat::Angle(rb.rotation(), Quat::identity), 1e-3f) << "frozen rotation holds";
}

// A crate thrown at it, free to turn, ends on the near side.
TEST_P(Blocking, ThrownCrateStaysOnTheNearSide) {
  const BlockCase& c = GetParam();
  Scene s;
  Place(s, c.obstacle);
  GameObject& crate = s.Box("Crate", {0, 1, 1}, {0.6f, 0.6f, 0.6f});
  Rigidbody& rb = s.Body(crate);
  rb.mass = 20;
  rb.useGravity = false;
  rb.SetVelocity({0, 0, c.speed});
  float deepest = -1e9f;
  for (int i = 0; i < 150; ++i) {
    s.Steps(1);
    deepest = std::max(deepest, rb.position().z);
  }
  // Its half size is the capsule's radius: it cannot come nearer than the capsule does.
  EXPECT_LT(rb.position().z, c.obstacle.restZ + 0.03f);
  EXPECT_LT(deepest, MostInside(c)) << "never far inside";
  EXPECT_LT(rb.velocity().z, 0.05f) << "stopped or bounced back";
}

INSTANTIATE_TEST_SUITE_P(Colliders, Blocking, testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace physics_test
