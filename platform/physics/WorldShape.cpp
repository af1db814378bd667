/*
 * Works out a collider's world-space form from its local shape and its object's transform. Of
 * fills the fields its kind needs and leaves the others at their defaults. MoveTo later replaces
 * the pose alone, so sizes keep the scale Of read.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

namespace platform {

WorldShape WorldShape::Of(const ColliderShape& s, const Transform& t) {
  WorldShape w;
  w.kind = s.kind;
  const Vector3 scale = t.lossyScale();
  const Vector3 sc = glm::abs(scale);
  w.q = t.rotation();
  w.R = glm::mat3_cast(w.q);
  w.aligned = w.R == glm::mat3(1.0f);
  const Vector3 origin = t.position();
  // The offset takes the signed scale, so a mirrored object mirrors its centre; sizes use the
  // absolute one.
  w.c = s.kind == ColliderShape::Kind::Mesh ? origin : origin + w.q * (scale * s.center);
  switch (s.kind) {
    case ColliderShape::Kind::Box: w.h = glm::abs(s.size * sc) * 0.5f; break;
    case ColliderShape::Kind::Sphere: w.r = std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}); break;
    case ColliderShape::Kind::Capsule: {
      w.axis = std::clamp(s.direction, 0, 2);
      const int u = (w.axis + 1) % 3, v = (w.axis + 2) % 3;
      w.r = std::abs(s.radius) * std::max(sc[u], sc[v]);
      const float height = std::abs(s.height) * sc[w.axis];
      // Radius 0.5, height 2 and scale 3 along the axis give 6 * 0.5 - 0.5 = 2.5. A height below
      // the diameter gives 0, a sphere.
      w.capsuleHalf = std::max(height * 0.5f - w.r, 0.0f);
      const Vector3 axisWorld = w.R[w.axis];
      w.a = w.c - axisWorld * w.capsuleHalf;
      w.b = w.c + axisWorld * w.capsuleHalf;
      break;
    }
    case ColliderShape::Kind::Mesh:
      w.h = sc;  // the mesh's scale, baked into its vertices
      break;
  }
  return w;
}

void WorldShape::MoveTo(const Vector3& centre, const Quaternion& rotation) {
  c = centre;
  q = rotation;
  R = glm::mat3_cast(rotation);
  aligned = R == glm::mat3(1.0f);
  // The end points are world positions, so they must follow each new pose.
  if (kind == ColliderShape::Kind::Capsule) {
    const Vector3 axisWorld = R[axis];
    a = c - axisWorld * capsuleHalf;
    b = c + axisWorld * capsuleHalf;
  }
}

}  // namespace platform
