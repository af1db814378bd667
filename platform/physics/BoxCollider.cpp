/*
 * Lists a box's centre and size for reflection on top of the Collider fields, and copies them
 * unscaled into a ColliderShape.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(BoxCollider) {
  r.Base<Collider>();
  r.Field("center", &BoxCollider::center);
  r.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace platform
