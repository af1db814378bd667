/*
 * Tests the static physics queries: ray, sphere, line and capsule casts, sphere overlaps and layer
 * masks. One fixture lays out colliders along the axes around (0, 1, 0), so that expected
 * distances follow from simple sums, and a table of cases runs the casts against it. Further tests
 * cover contact points and normals, objects moved between steps, child colliders under a body, the
 * order of overlap results, and queries made before a step or without a physics system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsScene.h"
#include "platform/physics/LayerMask.h"

namespace physics_test {
namespace {

// Along +z: Wall (face at 4.5), Far (face at 8.5). Along +x: Ball. Along -x: Pillar.
// Along -z: Zone (trigger, face 1.5), IgnoreMe (layer 2, face 3.5), Hidden (layer 8, face 5.5),
// Back (face 7.5). A floor mesh at y = 0 facing up.
class Street : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Box("Wall", {0, 1, 5}, {2, 2, 1});
    s.Box("Far", {0, 1, 9}, {1, 1, 1});
    s.Sphere("Ball", {5, 1, 0}, 1.0f);
    s.Capsule("Pillar", {-5, 1, 0}, 0.5f, 2.0f);
    s.Box("Zone", {0, 1, -2}, {1, 1, 1}, true);
    s.Box("IgnoreMe", {0, 1, -4}, {1, 1, 1}, false, 2);
    s.Box("Hidden", {0, 1, -6}, {1, 1, 1}, false, 8);
    s.Box("Back", {0, 1, -8}, {1, 1, 1});
    s.Plane("Floor", 0.0f, 20.0f);
  }
  Scene s;
};

// Selects the query a table row runs, and with it how the row's origin and direction are read.
enum class Kind { Ray, Sphere, Line, Capsule };

// Rows are filled by position, so fields must keep their order and new ones belong at the end. The
// capsule's second point comes last because the other kinds leave it out, and a row that expects a
// miss can stop at its null name.
struct QueryCase {
  const char* name;
  Kind kind;
  Vector3 origin;     // ray/sphere origin, line start, capsule point1
  Vector3 direction;  // or the line's end, for Line
  float radius = 0;
  float maxDistance = Physics::Infinity;
  int mask = Physics::DefaultRaycastLayers;
  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal;
  const char* expected = nullptr;  // collider's object, nullptr for a miss
  float distance = 0;
  float tolerance = 1e-5f;
  Vector3 point2{0.0f};  // capsule point2
};
// Lets the test framework print a case by its name instead of dumping its bytes; it is found by
// argument lookup, so it must stay in the namespace of QueryCase.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

const float kEdgeDistance = 4.5f - std::sqrt(0.25f - 0.04f);  // sphere meeting the wall's vertical edge

// Distances are what the swept shape travels, not the gap from its centre to the surface: a sphere
// of 0.5 meets the Wall after 4.5 - 0.5 = 4.0 and the Ball after 5 - 1 - 0.5 = 3.5. A shape that
// already overlaps a collider at the start passes it by: the sphere at z = 4.2 reaches to 4.7,
// past the Wall's face, so it goes on to Far, 8.5 - 0.5 - 4.2 = 3.8. Capsule rows that hit have a
// wider tolerance, 2e-3.
const QueryCase kCases[] = {
    {"RayHitsBoxFace",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, 1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     4.5f},
    {"RayNotLongEnough",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, 1},
     0,
     4.4f,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"RayUnnormalisedDirection",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, 7},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     4.5f},
    {"RayMissesBetweenColliders",
     Kind::Ray,
     {0, 1, 0},
     {1, 0, 1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"RayHitsSphere",
     Kind::Ray,
     {0, 1, 0},
     {1, 0, 0},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Ball",
     4.0f},
    {"RayHitsCapsuleSide",
     Kind::Ray,
     {0, 1, 0},
     {-1, 0, 0},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Pillar",
     4.5f},
    {"RayHitsCapsuleCap",
     Kind::Ray,
     {-5, 5, 0},
     {0, -1, 0},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Pillar",
     3.0f},
    {"RayHitsMeshFront",
     Kind::Ray,
     {2, 3, 2},
     {0, -1, 0},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Floor",
     3.0f},
    {"RayPassesMeshBack",
     Kind::Ray,
     {2, -3, 2},
     {0, 1, 0},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"DefaultSkipsTriggerAndIgnoreRaycast",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, -1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Hidden",
     5.5f},
    {"TriggerIncludedOnRequest",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, -1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::Collide,
     "Zone",
     1.5f},
    {"AllLayersMeetsIgnoreRaycast",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, -1},
     0,
     Physics::Infinity,
     Physics::AllLayers,
     QueryTriggerInteraction::Ignore,
     "IgnoreMe",
     3.5f},
    {"MaskLeavesOutLayer8",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, -1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers & ~(1 << 8),
     QueryTriggerInteraction::UseGlobal,
     "Back",
     7.5f},
    {"MaskOnlyLayer8",
     Kind::Ray,
     {0, 1, 0},
     {0, 0, -1},
     0,
     Physics::Infinity,
     1 << 8,
     QueryTriggerInteraction::Collide,
     "Hidden",
     5.5f},
    {"RayStartingInsideSkipsThatCollider",
     Kind::Ray,
     {0, 1, 5},
     {0, 0, 1},
     0,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Far",
     3.5f},
    {"SphereHitsBoxFace",
     Kind::Sphere,
     {0, 1, 0},
     {0, 0, 1},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     4.0f},
    {"SphereHitsBoxEdge",
     Kind::Sphere,
     {1.2f, 1, 0},
     {0, 0, 1},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     kEdgeDistance},
    {"SphereHitsSphere",
     Kind::Sphere,
     {0, 1, 0},
     {1, 0, 0},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Ball",
     3.5f},
    {"SphereHitsCapsule",
     Kind::Sphere,
     {0, 1, 0},
     {-1, 0, 0},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Pillar",
     4.0f},
    {"SphereHitsMesh",
     Kind::Sphere,
     {2, 3, 2},
     {0, -1, 0},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Floor",
     2.5f},
    {"SphereStartingInContactSkipsIt",
     Kind::Sphere,
     {0, 1, 4.2f},
     {0, 0, 1},
     0.5f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Far",
     3.8f},
    {"SphereTooShort",
     Kind::Sphere,
     {0, 1, 0},
     {0, 0, 1},
     0.5f,
     3.9f,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"LineShortOfTheWall",
     Kind::Line,
     {0, 1, 0},
     {0, 1, 4.4f},
     0,
     0,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"LineIntoTheWall",
     Kind::Line,
     {0, 1, 0},
     {0, 1, 6},
     0,
     0,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     4.5f},
    {"LineThroughTriggerIgnored",
     Kind::Line,
     {0, 1, 0},
     {0, 1, -2},
     0,
     0,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     nullptr},
    {"CapsuleHitsBoxFace",
     Kind::Capsule,
     {0, 0.6f, 0},
     {0, 0, 1},
     0.3f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Wall",
     4.2f,
     2e-3f,
     {0, 1.4f, 0}},
    {"CapsuleHitsSphere",
     Kind::Capsule,
     {0, 0.5f, 0},
     {1, 0, 0},
     0.3f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Ball",
     3.7f,
     2e-3f,
     {0, 1.5f, 0}},
    {"CapsuleStartingInsideSkipsIt",
     Kind::Capsule,
     {0, 0.8f, 5},
     {0, 0, 1},
     0.2f,
     Physics::Infinity,
     Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::UseGlobal,
     "Far",
     3.3f,
     2e-3f,
     {0, 1.2f, 5}},
    {"CapsuleMasked",
     Kind::Capsule,
     {0, 0.6f, 0},
     {0, 0, 1},
     0.3f,
     Physics::Infinity,
     1 << 8,
     QueryTriggerInteraction::UseGlobal,
     nullptr,
     0,
     0,
     {0, 1.4f, 0}},
};

// Takes the parameter interface alone, because Street already derives from the framework's Test
// class and TestWithParam would bring in a second copy of it.
class QueryTable : public Street, public ::testing::WithParamInterface<QueryCase> {};

// Runs the row's query, then checks either that nothing was met or that the first collider, the
// distance and the remaining hit fields fit together.
TEST_P(QueryTable, FirstHitAndExactDistance) {
  const QueryCase& q = GetParam();
  RaycastHit hit;
  bool found = false;
  switch (q.kind) {
    case Kind::Ray: found = Physics::Raycast(q.origin, q.direction, hit, q.maxDistance, q.mask, q.qti); break;
    case Kind::Sphere:
      found = Physics::SphereCast(q.origin, q.radius, q.direction, hit, q.maxDistance, q.mask, q.qti);
      break;
    // The direction field holds the end point here, and that alone limits the length; the row's
    // maxDistance is not used.
    case Kind::Line: found = Physics::Linecast(q.origin, q.direction, hit, q.mask, q.qti); break;
    case Kind::Capsule:
      found = Physics::CapsuleCast(q.origin, q.point2, q.radius, q.direction, hit, q.maxDistance, q.mask, q.qti);
      break;
  }
  // A null name stands for an expected miss. The hit's fields are not examined then, except to
  // name the collider that was met by mistake.
  if (!q.expected) {
    EXPECT_FALSE(found) << "met " << (hit.collider ? hit.collider->gameObject().name() : "?");
    return;
  }
  // These two must stop the test rather than merely record a failure, since the lines below go
  // through the collider pointer.
  ASSERT_TRUE(found);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject().name(), q.expected);
  EXPECT_NEAR(hit.distance, q.distance, q.tolerance);
  // Holds for directions of any length, such as the row that passes (0, 0, 7).
  EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
  // No object in Street has a Rigidbody, so the hit carries the collider's own transform and a
  // null body.
  EXPECT_EQ(hit.transform, &hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casts, QueryTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each normal points back against the ray, towards where it came from. The third case meets the
// Pillar's top cap: centre y = 1 plus half the height of 2 puts it at y = 2.
TEST_F(Street, RayReportsPointAndOutwardNormal) {
  struct Case {
    Vector3 origin, direction, point, normal;
  } cases[] = {
      {{0, 1, 0}, {0, 0, 1}, {0, 1, 4.5f}, {0, 0, -1}},
      {{0, 1, 0}, {1, 0, 0}, {4, 1, 0}, {-1, 0, 0}},
      {{-5, 5, 0}, {0, -1, 0}, {-5, 2, 0}, {0, 1, 0}},
      {{2, 3, 2}, {0, -1, 0}, {2, 0, 2}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-5f);
  }
}

TEST_F(Street, SphereCastReportsTheTouchingPoint) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({1.2f, 1, 0}, 0.5f, {0, 0, 1}, hit));
  EXPECT_NEAR(glm::distance(hit.point, Vector3(1, 1, 4.5f)), 0.0f, 1e-5f);  // the wall's edge
  // The normal runs from the touching point to the sphere's centre: 0.2 along x and -sqrt(0.21)
  // along z. Its length is already sqrt(0.04 + 0.21) = 0.5, the radius, and normalising gives
  // about (0.4, 0, -0.917).
  EXPECT_NEAR(glm::distance(hit.normal, glm::normalize(Vector3(0.2f, 0, -std::sqrt(0.21f)))), 0.0f, 1e-4f);
}

TEST_F(Street, QueriesSeeTransformsMovedAfterTheLastStep) {
  // A step first, so that every move below happens after the world has taken in the starting
  // poses.
  s.Steps(1);
  GameObject* wall = s.engine.Find("Wall");
  RaycastHit hit;
  wall->transform().SetPosition({0, 1, 3});
  Physics::SyncTransforms();  // a static collider's first move
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  // The Wall is 1 deep, so its near face stands at 3 - 0.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  wall->transform().SetPosition({0, 1, 2});  // once it has moved, every move is seen at once
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  wall->transform().SetLocalScale({1, 1, 3});  // a new scale rebuilds the shape
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  // With z scaled by 3 the half depth grows from 0.5 to 1.5, and the near face moves to 2 - 1.5.
  EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
  // Taken out of the way, since it would otherwise stand between the origin and the colliders met
  // below.
  wall->SetActive(false);
  // A body moved by its transform between steps is seen where it stands, too.
  GameObject& van = s.Box("Van", {0, 1, -20}, {1, 1, 1});
  s.Body(van, true);
  // The Van enters the world at z = -20 in this step, so a hit at 0.5 can only come from its later
  // transform.
  s.Steps(1);
  van.transform().SetPosition({0, 1, 1});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Van");
  EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
  // With both the Van and the Wall switched off, the next collider along +z is Far.
  van.SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Far");
}

// The collider sits on the child and the body on the parent. The hit names the child's collider
// but the parent's body and transform, so code that wants the object struck must go through the
// collider.
TEST_F(Street, HitNamesTheBodyThatHoldsAChildCollider) {
  GameObject& car = s.engine.CreateObject("Car");
  car.transform().SetPosition({0, 1, 20});
  Rigidbody& rb = s.Body(car, true);
  GameObject& shell = s.engine.CreateObject("Shell", &car);
  shell.AddComponent<BoxCollider>().size = {2, 1, 2};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 15}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &shell);
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.transform, &car.transform());
  // The shell is 2 deep around z = 20, so its face is at 19, and the ray starts at 15.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
}

TEST(OverlapSphere, ReturnsCollidersInTheOrderTheyEnteredTheWorld) {
  Scene s;
  // Entry order differs from distance order on purpose.
  GameObject& c = s.Sphere("C", {2, 0, 0}, 0.5f);
  s.Sphere("A", {0.5f, 0, 0}, 0.5f);
  GameObject& b = s.Box("B", {0, 0, 1}, {1, 1, 1});
  s.Box("T", {0, 0, -1}, {1, 1, 1}, true);
  s.Sphere("OutOfReach", {6, 0, 0}, 0.5f);
  s.Box("OtherLayer", {0, 1, 0}, {1, 1, 1}, false, 9);
  // Joins the names in result order with a space after each, so one string comparison checks both
  // the members and their order.
  const auto names = [](const std::vector<Collider*>& cs) {
    std::string out;
    for (Collider* c : cs) out += c->gameObject().name() + " ";
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), "C A B OtherLayer ");
  // A mask of 1 is the bit of layer 0, which drops OtherLayer on layer 9.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1)), "C A B ");
  // The trigger T comes after B because it was created after it; asking for triggers does not
  // group them apart.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1, QueryTriggerInteraction::Collide)), "C A B T ");
  // Touching counts: C's surface is exactly at 1.5.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.5f, 1)), "C A B ");
  // C spans x from 1.5 to 2.5, so a radius of 1.49 falls just short of it.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.49f, 1)), "A B ");
  // Switching B off and on puts it at the end.
  b.SetActive(false);
  b.SetActive(true);
  // The order looks unchanged because B was already the last one on layer 0. Toggling C, which was
  // first, is what makes the move to the end visible.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1)), "C A B ");
  c.SetActive(false);
  c.SetActive(true);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1)), "A B C ");
}

// Each pair of spheres brackets the true surface by about 0.01 to 0.02, so a test against an
// unrotated shape or a loose bound would fail one side of it.
TEST(OverlapSphere, ExactAgainstRotatedBoxesAndCapsules) {
  Scene s;
  GameObject& box = s.Box("Box", {0, 0, 0}, {2, 2, 2});
  box.transform().SetRotation(Quat::Euler(0, 45, 0));
  s.Capsule("Capsule", {0, 0, 10}, 0.5f, 3.0f);  // segment y in [-1, 1]
  // The rotated box's corner reaches sqrt(2) along x; its face would stop at 1.
  EXPECT_EQ(Physics::OverlapSphere({1.40f + 0.5f, 0, 0}, 0.51f).size(), 1u);
  // The first sphere reaches in to 1.90 - 0.51 = 1.39, inside the corner at 1.414; this one stops
  // at 1.92 - 0.49 = 1.43, outside it.
  EXPECT_EQ(Physics::OverlapSphere({1.42f + 0.5f, 0, 0}, 0.49f).size(), 0u);
  EXPECT_EQ(Physics::OverlapSphere({0, 2.4f, 10}, 0.91f).size(), 1u);  // above the top cap (1.5)
  // The sphere's lowest point is 2.4 - 0.89 = 1.51, just above the cap; with 0.91 it was 1.49.
  EXPECT_EQ(Physics::OverlapSphere({0, 2.4f, 10}, 0.89f).size(), 0u);
}

TEST(Layers, DefaultNamesMasksAndNewNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), -1);
  LayerMask::SetLayerName(9, "Walls");
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), 9);
  // Each name sets the bit of its layer number, here 1 + 512 = 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Walls"}), (1 << 0) | (1 << 9));
  // A name with no layer adds no bit, although NameToLayer gives -1 for it.
  EXPECT_EQ(LayerMask::GetMask({"Nowhere"}), 0);
  // The default ray mask leaves out layer 2, which is why plain casts in Street pass IgnoreMe.
  EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << 2), 0);
  LayerMask::SetLayerName(9, "");
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), -1);
}

// The inner scope destroys its Scene before the bare engine is made, so the last two queries find
// no physics system to answer them and must report nothing.
TEST(Queries, WorkBeforeAnyStepAndWithoutAWorld) {
  {
    Scene s;
    s.Box("Wall", {0, 0, 3}, {1, 1, 1});
    EXPECT_EQ(s.system->stepCount(), 0);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // no direction
    // A negative length is a miss, even though the Wall lies straight ahead.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  }
  Engine bare;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
}

}  // namespace
}  // namespace physics_test
