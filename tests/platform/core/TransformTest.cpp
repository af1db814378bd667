/*
 * Checks the transform hierarchy with small object trees whose world values can be worked out by
 * hand. The tests set local or world values on one object and read the results on it or on a
 * descendant, through parents that move, turn and scale. The last test reads before each change,
 * so a world value that is stale after a change above it shows up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"

using namespace platform;

namespace {
// Compares by component with a tolerance, since rotations through sines and cosines do not give
// exact zeros and ones.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldValuesComeThroughTheParents) {
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0), then
  // moved by (10, 0, 0).
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(child.transform().right(), {0, 0, -1});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectNear(parent.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  // A vector takes the parent's scale and so has length 2; the direction above is only turned and
  // keeps length 1.
  ExpectNear(parent.transform().TransformVector({0, 0, 1}), {2, 0, 0});

  child.transform().SetPosition({10, 0, 4});
  // The world offset from the parent is (0, 0, 4). Undoing the turn gives (-4, 0, 0), and undoing
  // the scale of 2 gives (-2, 0, 0).
  ExpectNear(child.transform().localPosition(), {-2, 0, 0});
}

TEST(Transform, LookAtAndRotate) {
  Engine engine;
  Transform& t = engine.CreateObject("t").transform();
  t.SetPosition({1, 0, 1});
  t.LookAt(Vector3{1, 0, 5});
  ExpectNear(t.forward(), {0, 0, 1});
  t.LookAt(Vector3{-3, 0, 1});
  ExpectNear(t.forward(), {-1, 0, 0});
  // Angles read back from 0 up to 360, so facing -x is 270, not -90.
  EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f);
  t.SetRotation(Quat::identity);
  t.Rotate({0, 45, 0});
  EXPECT_NEAR(t.localEulerAngles().y, 45.0f, 1e-3f);
  // Moves along the object's own axes: after the 45 degree turn, one unit forward adds sqrt(0.5)
  // to both x and z.
  t.Translate({0, 0, 1});
  ExpectNear(t.position(), {1 + std::sqrt(0.5f), 0, 1 + std::sqrt(0.5f)});
}

TEST(Transform, CachedWorldValuesFollowEveryChangeAboveThem) {
  Engine engine;
  GameObject& grandparent = engine.CreateObject("grandparent");
  GameObject& parent = engine.CreateObject("parent", &grandparent);
  GameObject& child = engine.CreateObject("child", &parent);
  GameObject& other = engine.CreateObject("other");
  other.transform().SetPosition({0, 5, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  Transform& t = child.transform();
  // The expected position and scale are the child's after this change and all the changes before
  // it.
  struct Step {
    const char* what;
    std::function<void()> change;
    Vector3 position;
    Vector3 scale;
  };
  // Order matters, as no step is undone. The child's x goes from 10 to 11 when the turn swings its
  // unit offset onto x, to 12 when the parent doubles it, and to 14 when the local offset becomes
  // 2. SetParent with false keeps the parent's local values, so the old turn is gone and the child
  // lies 2 * 2 = 4 along z from (0, 5, 0).
  const Step steps[] = {
      {"at rest", [] {}, {0, 0, 1}, {1, 1, 1}},
      {"grandparent moves",
       [&] {
         grandparent.transform().SetPosition({10, 0, 0});
       },
       {10, 0, 1},
       {1, 1, 1}},
      {"grandparent turns", [&] { grandparent.transform().SetRotation(Quat::Euler(0, 90, 0)); }, {11, 0, 0}, {1, 1, 1}},
      {"parent scales",
       [&] {
         parent.transform().SetLocalScale({2, 2, 2});
       },
       {12, 0, 0},
       {2, 2, 2}},
      {"child moves",
       [&] {
         t.SetLocalPosition({0, 0, 2});
       },
       {14, 0, 0},
       {2, 2, 2}},
      {"parent moves to another", [&] { parent.SetParent(&other, false); }, {0, 5, 4}, {2, 2, 2}},
      {"the new grandparent moves",
       [&] {
         other.transform().Translate({1, 0, 0});
       },
       {1, 5, 4},
       {2, 2, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    t.position();  // read first, so that every step starts from a cached value
    s.change();
    ExpectNear(t.position(), s.position);
    ExpectNear(t.lossyScale(), s.scale);
    // Column 3 of the matrix holds the translation, so the matrix must be as fresh as position().
    ExpectNear(Vector3(t.localToWorldMatrix()[3]), s.position);
    ExpectNear(t.InverseTransformPoint(s.position), Vector3(0.0f));
  }
}
