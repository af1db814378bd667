/*
 * Checks that a RayFan, built once for an eye point, a reach and a mask, answers as a plain
 * raycast from that eye does. Most tests fire the same ray both ways in a crowded yard and compare
 * the two answers exactly, including rays that start on corners or run along faces. Others move,
 * switch off or reparent objects between rays. The last one measures the fan against a
 * double-precision solution for boxes, worked out independently of the engine.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PhysicsScene.h"
#include "platform/physics/RayFan.h"

namespace physics_test {
namespace {

// Every field of two answers, to the bit.
::testing::AssertionResult SameAnswer(bool gotA, const RaycastHit& a, bool gotB, const RaycastHit& b) {
  // The hit or miss is compared first, because after a miss the other fields are not compared at
  // all.
  if (gotA != gotB) return ::testing::AssertionFailure() << "one hits, the other does not";
  if (!gotA) return ::testing::AssertionSuccess();
  if (a.collider != b.collider) return ::testing::AssertionFailure() << "colliders differ";
  if (a.rigidbody != b.rigidbody || a.transform != b.transform) return ::testing::AssertionFailure() << "bodies differ";
  // Exact comparison on purpose: a tolerance would hide a fan that takes a different arithmetic
  // path. The message shows the distances even when it is the point or the normal that differs.
  if (a.distance != b.distance || a.point != b.point || a.normal != b.normal)
    return ::testing::AssertionFailure() << "distances " << a.distance << " and " << b.distance;
  return ::testing::AssertionSuccess();
}

// Boxes turned and tilted, spheres, capsules, a mesh floor, a body with a child collider, a
// trigger, a box on a layer the rays leave out, and two boxes sharing a face (a tie every time).
struct Yard {
  Scene s;
  // The Car's body, kept so that a test can count the hits that report it.
  Rigidbody* body = nullptr;

  // The generator is seeded with a constant, so the tests in one run all see the same yard.
  Yard() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 24; ++i) {
      GameObject& b = s.Box("Box" + std::to_string(i), {8 * u(rng), 1 + u(rng), 8 * u(rng)},
                            {1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)});
      // All boxes are turned about y, and every third is also tilted by up to 20 degrees, so rays
      // meet faces that line up with no world axis.
      b.transform().SetRotation(Quat::Euler(i % 3 == 0 ? 20 * u(rng) : 0, 90 * u(rng), 0));
    }
    for (int i = 0; i < 6; ++i) s.Sphere("Ball" + std::to_string(i), {8 * u(rng), 1, 8 * u(rng)}, 0.6f);
    for (int i = 0; i < 6; ++i) s.Capsule("Post" + std::to_string(i), {8 * u(rng), 1, 8 * u(rng)}, 0.3f, 2.0f);
    s.Plane("Floor", 0.0f, 12.0f);
    GameObject& car = s.engine.CreateObject("Car");
    car.transform().SetPosition({-3, 1, 3});
    body = &s.Body(car, true);
    s.engine.CreateObject("Shell", &car).AddComponent<BoxCollider>().size = {2, 1, 3};
    s.Box("Gate", {3, 1, -3}, {2, 2, 0.2f}, true);
    s.Box("Hidden", {0, 1, 5}, {2, 2, 2}, false, 9);
    // The twins coincide completely, so any ray that enters one enters the other at the same
    // distance. TwinA is created first and must win.
    s.Box("TwinA", {5, 1, 0}, {1, 2, 2});
    s.Box("TwinB", {5, 1, 0}, {1, 2, 2});
    s.Steps(1);
  }
};

TEST(RayFan, GivesWhatRaycastGivesForEveryRay) {
  Yard y;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  // Clears the bit of layer 9, where Hidden stands.
  const int mask = Physics::DefaultRaycastLayers & ~(1 << 9);
  int hits = 0, bodies = 0, ties = 0, misses = 0;
  for (int f = 0; f < 40; ++f) {
    // Some eyes stand inside a box, where that box is not seen from within.
    const Vector3 eye(9 * u(rng), 1 + 0.9f * u(rng), 9 * u(rng));
    // Maps the random -1 to 1 onto a reach from 4 to 16.
    const float reach = 4 + 6 * (u(rng) + 1);
    RayFan fan(eye, reach, mask);
    for (int i = 0; i < 500; ++i) {
      // Left unnormalised, so the fan has to scale directions just as the plain query does.
      const Vector3 dir(u(rng), 0.4f * u(rng), u(rng));
      // Every fifth ray asks for half the reach, which checks that the ray's own limit counts and
      // not just the fan's.
      const float maxDistance = i % 5 == 0 ? reach * 0.5f : reach;
      RaycastHit a, b;
      const bool gotA = fan.Raycast(dir, a, maxDistance);
      const bool gotB = Physics::Raycast(eye, dir, b, maxDistance, mask);
      ASSERT_TRUE(SameAnswer(gotA, a, gotB, b)) << "fan " << f << " ray " << i;
      if (!gotA) {
        ++misses;
        continue;
      }
      ++hits;
      bodies += a.rigidbody == y.body;
      ties += a.collider->gameObject().name() == "TwinA";
      ASSERT_NE(a.collider->gameObject().name(), "TwinB") << "a tie goes to the collider that came first";
      ASSERT_NE(a.collider->gameObject().name(), "Gate");
      ASSERT_NE(a.collider->gameObject().name(), "Hidden");
    }
  }
  // Minimum counts out of 40 * 500 = 20,000 rays, so that the comparison cannot pass on misses
  // alone or without meeting the body and the twins.
  EXPECT_GT(hits, 4000);
  EXPECT_GT(misses, 1000);
  EXPECT_GT(bodies, 20);
  EXPECT_GT(ties, 20);
}

// Eyes on a box's corners and edges, in the planes of its faces, looking along those faces.
TEST(RayFan, GivesWhatRaycastGivesAlongFacesAndCorners) {
  Yard y;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int hits = 0;
  // Must match the number of boxes Yard creates, named Box0 to Box23.
  for (int b = 0; b < 24; ++b) {
    const GameObject& box = *y.s.engine.Find("Box" + std::to_string(b));
    const Transform& t = box.transform();
    const Vector3 h = box.GetComponent<BoxCollider>()->size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of the corner number choose the sign on x, y and z: corner 5 is (+x, -y,
      // +z).
      Vector3 local((corner & 1 ? h.x : -h.x), (corner & 2 ? h.y : -h.y), (corner & 4 ? h.z : -h.z));
      // Corners 0, 3 and 6 become edge middles by zeroing x, y and x in turn.
      if (corner % 3 == 0) local[corner % 2] = 0.0f;  // an edge's middle
      const Vector3 eye = t.position() + t.rotation() * local;
      RayFan fan(eye, 12.0f);
      for (int i = 0; i < 60; ++i) {
        // The axis follows i % 3 and the sign i % 2, so any six rays in a row cover all six
        // directions along the box's axes.
        Vector3 dir = t.rotation() * Vector3(i % 3 == 0, i % 3 == 1, i % 3 == 2) * (i % 2 ? 1.0f : -1.0f);
        // The first 12 rays run exactly along the axes, the next 24 are off by at most 1e-4 per
        // component, and the rest by up to 0.3.
        if (i >= 12) dir += Vector3(u(rng), u(rng), u(rng)) * (i < 36 ? 1e-4f : 0.3f);
        RaycastHit a, r;
        const bool gotA = fan.Raycast(dir, a, 12.0f);
        const bool gotB = Physics::Raycast(eye, dir, r, 12.0f);
        ASSERT_TRUE(SameAnswer(gotA, a, gotB, r)) << "box " << b << " corner " << corner << " ray " << i;
        hits += gotA;
      }
    }
  }
  EXPECT_GT(hits, 1000);
}

TEST(RayFan, SeesTheWorldAsItIsAtEachRay) {
  Yard y;
  const Vector3 eye(0, 1, -10);
  // Made before the Wall exists, so a fan that kept only what it found at construction would miss
  // it.
  RayFan fan(eye, 10.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide);
  GameObject& wall = y.s.Box("Wall", {0, 1, -8}, {4, 2, 0.5f});
  RaycastHit hit;
  ASSERT_TRUE(fan.Raycast(Vec::forward, hit, 10.0f));
  EXPECT_EQ(&hit.collider->gameObject(), &wall);
  EXPECT_NEAR(hit.distance, 1.75f, 1e-5f);
  wall.transform().SetPosition({0, 1, -6});
  Physics::SyncTransforms();
  ASSERT_TRUE(fan.Raycast(Vec::forward, hit, 10.0f));
  // The Wall is 0.5 deep, so at z = -6 its near face is at -6.25, which is 3.75 from the eye at
  // -10.
  EXPECT_NEAR(hit.distance, 3.75f, 1e-5f);
  wall.transform().SetPosition({0, 1, -7});  // a collider seen to move is followed at once
  ASSERT_TRUE(fan.Raycast(Vec::forward, hit, 10.0f));
  EXPECT_NEAR(hit.distance, 2.75f, 1e-5f);
  wall.SetActive(false);
  RaycastHit expected;
  // What lies behind the Wall depends on the random boxes, so the plain query supplies the
  // expected answer.
  const bool got = Physics::Raycast(eye, Vec::forward, expected, 10.0f, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Collide);
  // The hits are passed by reference, so the comparison reads what the fan wrote whatever order
  // the arguments are evaluated in.
  EXPECT_TRUE(SameAnswer(fan.Raycast(Vec::forward, hit, 10.0f), hit, got, expected));
  // Longer than its reach, a ray goes through the whole world.
  ASSERT_TRUE(fan.Raycast({0, -1, 0}, hit, 50.0f));
  EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
}

// A zero or infinite direction, a negative or NaN length and a NaN eye must each give a miss.
TEST(RayFan, RefusesWhatRaycastRefuses) {
  Yard y;
  RaycastHit hit;
  RayFan fan({0, 1, 0}, 10.0f);
  EXPECT_FALSE(fan.Raycast({0, 0, 0}, hit, 5.0f));
  EXPECT_FALSE(fan.Raycast({Physics::Infinity, 0, 0}, hit, 5.0f));
  EXPECT_FALSE(fan.Raycast({1, 0, 0}, hit, -1.0f));
  EXPECT_FALSE(fan.Raycast({1, 0, 0}, hit, std::nanf("")));
  RayFan lost({std::nanf(""), 0, 0}, 10.0f);
  EXPECT_FALSE(lost.Raycast({1, 0, 0}, hit, 5.0f));
}

TEST(RayFan, HitNamesTheBodyAColliderWasMovedUnder) {
  Scene s;
  GameObject& crate = s.Box("Crate", {0, 1, 5}, {1, 1, 1});
  GameObject& van = s.engine.CreateObject("Van");
  van.transform().SetPosition({0, 1, 5});
  Rigidbody& rb = s.Body(van, true);
  // Crate and Van enter the world as unrelated objects; each change of parent below comes after
  // this step and must show in the next query without another one.
  s.Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec::forward, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  crate.SetParent(&van);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec::forward, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.transform, &van.transform());
  // The crate rides with the van now.
  van.transform().SetPosition({0, 1, 8});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec::forward, hit));
  // The Crate kept its place in the world when it was parented, so it has no offset from the Van
  // and its face is at 8 - 0.5.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
  crate.SetParent(nullptr);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec::forward, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  // A disabled body leaves its colliders static.
  crate.SetParent(&van);
  rb.SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec::forward, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  // With the body disabled the hit falls back to the Crate's own transform, although the Van is
  // still its parent.
  EXPECT_EQ(hit.transform, &crate.transform());
}

// A ray against a box worked in double precision in the box's frame: the entry, the exit.
// slope: the ray's direction across the face it enters by.
bool ClosedForm(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& h, double& t0, double& t1, double& slope) {
  // Clips the ray against three pairs of planes: t0 ends as the last entry and t1 as the first
  // exit. From z = -6 along +z at a box of half size 1, x and y are skipped and z gives t0 = 5, t1
  // = 7.
  t0 = -1e300;
  t1 = 1e300;
  slope = 1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces has no crossing to divide for: it either lies outside them, a
    // miss, or they do not limit it.
    if (d[i] == 0.0) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    double a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    // Must come before t0 is raised, since it asks whether this axis gives the latest entry so
    // far.
    if (a > t0) slope = std::abs(d[i]);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  // True also for a box behind the origin or around it, where t0 is negative; the caller has to
  // sort those out.
  return t0 <= t1;
}

// 1.2 million cone rays in a street of turned houses and props, grazing corners on the way, each
// against the exact answer for the very float ray the fan receives.
TEST(RayFan, AgreesWithTheClosedFormOnAMillionConeRays) {
  Scene s;
  struct House {
    Collider* collider;
    glm::dvec3 centre, half;
    glm::dquat q;
  };
  std::vector<House> houses;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int i = 0; i < 40; ++i) {
    // The first 28 objects are houses in two rows, the last 12 are smaller props in the street
    // between them.
    const bool prop = i >= 28;
    const Vector3 size = prop ? Vector3(0.6f + 2 * u(rng), 0.8f + u(rng), 0.6f + u(rng))
                              : Vector3(5 + 3 * u(rng), 4 + 2 * u(rng), 5 + 2 * u(rng));
    const float side = i % 2 ? 1.0f : -1.0f;
    // Half the height as y stands each box on the ground. Adding half the depth to 7 lines the
    // house fronts up at z = 7 and -7 before they are turned.
    const Vector3 at = prop
                           ? Vector3(-40 + 80 * u(rng), size.y * 0.5f, (u(rng) - 0.5f) * 8)
                           : Vector3(-40 + 7.0f * static_cast<float>(i / 2), size.y * 0.5f, side * (7 + size.z * 0.5f));
    GameObject& o = s.Box("House" + std::to_string(i), at, size, false, 9);
    o.transform().SetRotation(Quat::Euler(0, prop ? 90 * u(rng) : 20 * (u(rng) - 0.5f), 0));
    houses.push_back(
        {o.GetComponent<Collider>(), glm::dvec3(at), glm::dvec3(size) * 0.5, glm::dquat(o.transform().rotation())});
  }
  s.Steps(1);
  constexpr float kReach = 9.0f;
  long long compared = 0, hits = 0;
  // Points into the houses vector, which must not grow from here on.
  std::vector<const House*> near;
  for (int f = 0; f < 2400; ++f) {
    const Vector3 eye(-42 + 84 * u(rng), 0.15f + 1.5f * u(rng), (u(rng) - 0.5f) * 10);
    near.clear();
    // Keeps a house if the sphere around its corners comes within reach, with 1 to spare; the
    // exact test below then runs on few of them.
    for (const House& h : houses)
      if (glm::length(h.centre - glm::dvec3(eye)) < kReach + glm::length(h.half) + 1) near.push_back(&h);
    RayFan fan(eye, kReach, 1 << 9);
    const float yaw0 = 360 * u(rng);
    for (int i = 0; i < 500; ++i) {
      // 500 rays at 0.18 degrees sweep a cone of about 90 degrees from a random start.
      const float yaw = (yaw0 + 0.18f * static_cast<float>(i)) * Mathf::Deg2Rad;
      const Vector3 dir(std::sin(yaw), 0, std::cos(yaw));
      // The closed form over every house in reach: nearest entry, and whether the call is close.
      const glm::dvec3 d = glm::normalize(glm::dvec3(dir));
      double best = 1e300, second = 1e300, bestSlope = 1;
      const Collider* first = nullptr;
      bool close = false;
      for (const House* h : near) {
        const glm::dvec3 lo = glm::conjugate(h->q) * (glm::dvec3(eye) - h->centre);
        const glm::dvec3 ld = glm::conjugate(h->q) * d;
        double t0, t1, slope;
        const bool meets = ClosedForm(lo, ld, h->half, t0, t1, slope);
        // Close calls are a ray that clips a corner so that entry and exit nearly meet, an eye on
        // a face, and an entry right at the limit of the reach.
        if (std::abs(t1 - t0) < 1e-5 || std::abs(t0) < 1e-5 || std::abs(t0 - kReach) < 1e-5) close = true;
        // A negative entry means the eye is inside the house or past it, and neither counts as a
        // hit.
        if (!meets || t0 < 0.0 || t0 > kReach) continue;
        if (t0 < best) {
          // The former nearest becomes the runner-up; the gap between the two later decides
          // whether the collider can be checked.
          second = best;
          best = t0;
          bestSlope = slope;
          first = h->collider;
        } else {
          second = std::min(second, t0);
        }
      }
      if (close) continue;  // within float rounding of a boundary: no fair answer
      ++compared;
      RaycastHit hit;
      const bool got = fan.Raycast(dir, hit, kReach);
      ASSERT_EQ(got, first != nullptr) << "eye " << f << " ray " << i;
      if (!got) continue;
      ++hits;
      // Float rounding across the face grows as the ray grazes it.
      ASSERT_NEAR(hit.distance, best, 1e-5 / bestSlope + 1e-5) << "eye " << f << " ray " << i;
      // When two houses are entered within 1e-4 of each other, rounding may pick either, so only
      // the distance is checked.
      if (second - best > 1e-4) {
        ASSERT_EQ(hit.collider, first) << "eye " << f << " ray " << i;
      }
    }
  }
  // Of 2400 * 500 = 1,200,000 rays at most about 50,000 may be set aside as close calls, so the
  // skipping cannot hollow out the test.
  EXPECT_GT(compared, 1'150'000);
  EXPECT_GT(hits, 300'000);
}

}  // namespace
}  // namespace physics_test
