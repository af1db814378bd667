#pragma once
// What a ray or shape cast met first.
#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  /// World point on the collider's surface where the cast met it.
  Vector3 point{0.0f};
  /// Unit surface normal there, pointing out of the collider.
  Vector3 normal{0.0f};
  /// How far the ray (or the cast shape's origin) travelled, world units.
  float distance = 0.0f;
  Collider* collider = nullptr;
  /// The body the collider is attached to, or nullptr for static geometry.
  Rigidbody* rigidbody = nullptr;
  /// The body's transform when there is one, else the collider's.
  Transform* transform = nullptr;
};

}  // namespace platform
