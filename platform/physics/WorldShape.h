#pragma once
// The exact world-space form of a collider (centre, axes, half extents, capsule segment), which
// the closed-form queries read instead of Bullet's margined shapes.
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

struct WorldShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vector3 c{0.0f};  // centre; the object's origin for meshes
  Quaternion q{1, 0, 0, 0};
  glm::mat3 R{1.0f};
  bool aligned = true;       // R is the identity
  Vector3 h{0.0f};           // box half extents
  float r = 0.0f;            // sphere and capsule radius
  Vector3 a{0.0f}, b{0.0f};  // capsule segment
  float capsuleHalf = 0.0f;  // half the segment length
  int axis = 1;

  /// The form of shape s on an object placed by t.
  static WorldShape Of(const ColliderShape& s, const Transform& t);
  /// Moves the form to a pose (a body's part after a step), keeping its size.
  void MoveTo(const Vector3& centre, const Quaternion& rotation);

  Vector3 ToLocal(const Vector3& p) const { return aligned ? p - c : glm::transpose(R) * (p - c); }
  Vector3 DirToLocal(const Vector3& d) const { return aligned ? d : glm::transpose(R) * d; }
  Vector3 DirToWorld(const Vector3& d) const { return aligned ? d : R * d; }
};

}  // namespace platform
