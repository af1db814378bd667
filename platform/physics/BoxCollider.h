#pragma once
// A box collider: centre and size in the object's local frame.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
 public:
  Vector3 center{0.0f};
  Vector3 size{1.0f};
  ColliderShape shape() const override;
};

}  // namespace platform
