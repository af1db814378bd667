#pragma once
// A capsule collider: centre, radius, end-to-end height and axis (upright by default).
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  /// End to end, caps included; below 2 × radius the capsule is a sphere.
  float height = 2.0f;
  /// Axis in the object's frame: 0 x, 1 y (upright), 2 z.
  int direction = 1;
  ColliderShape shape() const override;
};

}  // namespace platform
