/*
 * Flattens a collider to a circle or rectangle on the floor plane and measures distances to it. Of
 * starts from the world bounds and replaces them with a tighter shape only where an upright local
 * axis allows it.
 */
#include "app/levelmap/Footprint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace app {

namespace {

constexpr float kUpright = 0.999f;

Vector2 Flat(const Vector3& p) { return {p.x, p.z}; }

// The local axis that points straight up or down, or -1 when the shape is tilted.
int UprightAxis(const glm::mat3& r) {
  // Column i is local axis i in world space; a y beyond 0.999 either way means within about 2.5
  // degrees of vertical.
  for (int i = 0; i < 3; ++i)
    if (std::abs(r[i].y) > kUpright) return i;
  return -1;
}

}  // namespace

Footprint Footprint::Of(const Collider& collider) {
  const Bounds b = collider.bounds();
  Footprint f;
  f.centre = Flat(b.center);
  f.half = Flat(b.extents);
  f.bottom = b.min().y;
  f.top = b.max().y;

  const ColliderShape s = collider.shape();
  const Transform& t = collider.transform();
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  const Vector3 scale = glm::abs(t.lossyScale());
  const int up = UprightAxis(r);
  if (up < 0) return f;
  const int a = (up + 1) % 3;
  const int c = (up + 2) % 3;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // With local y upright, a is z and c is x, so an unscaled box of size (2, 1, 4) gets half =
      // (2, 1), with u along its z.
      const Vector3 h = glm::abs(s.size * scale) * 0.5f;
      f.u = glm::normalize(Flat(r[a]));
      f.v = glm::normalize(Flat(r[c]));
      f.half = {h[a], h[c]};
      break;
    }
    case ColliderShape::Kind::Capsule:
      // A capsule lying on its side keeps the rectangle of its bounds.
      if (std::clamp(s.direction, 0, 2) != up) break;
      f.round = true;
      f.radius = std::abs(s.radius) * std::max(scale[a], scale[c]);
      break;
    case ColliderShape::Kind::Sphere:
      f.round = true;
      f.radius = b.extents.x;
      break;
    case ColliderShape::Kind::Mesh: break;
  }
  return f;
}

float Footprint::Distance(Vector2 p) const {
  const Vector2 d = p - centre;
  if (round) return std::max(glm::length(d) - radius, 0.0f);
  // Overshoot past each pair of sides: a point 4 along u and 6 along v from the centre of a 1 by 2
  // half-size rectangle gives (3, 4), hence 5.
  const Vector2 out(std::max(std::abs(glm::dot(d, u)) - half.x, 0.0f),
                    std::max(std::abs(glm::dot(d, v)) - half.y, 0.0f));
  return glm::length(out);
}

}  // namespace app
