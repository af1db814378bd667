#pragma once
// Conversions between our math types and Bullet's, for the physics world's own files only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

/// A world position and rotation.
struct Pose {
  Vector3 p{0.0f};
  Quaternion q{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};
inline btTransform Bt(const Pose& pose) { return btTransform(Bt(pose.q), Bt(pose.p)); }
inline Pose Gl(const btTransform& t) { return {Gl(t.getOrigin()), Gl(t.getRotation())}; }
inline Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

}  // namespace platform
