#pragma once
// A sphere collider: centre and radius in the object's local frame.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  ColliderShape shape() const override;
};

}  // namespace platform
