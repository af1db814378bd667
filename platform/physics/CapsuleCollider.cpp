/*
 * Lists a capsule's centre, radius, height and axis for reflection on top of the Collider fields,
 * and copies them as they are, unscaled and unclamped, into a ColliderShape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(CapsuleCollider) {
  r.Base<Collider>();
  r.Field("center", &CapsuleCollider::center);
  r.Field("radius", &CapsuleCollider::radius);
  r.Field("height", &CapsuleCollider::height);
  r.Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace platform
