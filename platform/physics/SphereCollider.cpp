/*
 * Registers the sphere's fields for reflection on top of Collider's, and packs its local centre
 * and radius, unscaled, into a ColliderShape.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(SphereCollider) {
  r.Base<Collider>();
  r.Field("center", &SphereCollider::center);
  r.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace platform
