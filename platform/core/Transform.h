#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world values derived.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  std::weak_ptr<void> AliveToken() const;

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 position() const;
  Quaternion rotation() const;
  /// World scale as the product of the local scales (exact without rotated, non-uniform parents).
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  /// World Euler angles in degrees, each in 0..360.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  /// Turns the object so that its forward points along direction (up stays world up).
  void SetForward(const Vector3& direction);

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  /// Directions are rotated only; vectors are rotated and scaled.
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec::up);
  /// Rotates by Euler angles in degrees about the object's own axes (or the world's).
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void Translate(const Vector3& delta, bool worldSpace = false);

  Transform* parent() const;
  /// Keeps the world position, rotation and scale by default; refuses to create a cycle.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const;
  Transform& GetChild(int index) const;
  /// A descendant by name, or by path "a/b/c"; inactive ones included.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& other) const;
  /// Counts every write to this transform's local values.
  unsigned long long changeCount() const { return changeCount_; }
  /// Counts every change to any transform's world values (a write, or a new parent), so a cache of
  /// world poses can tell in one compare that nothing moved.
  static unsigned long long anyChangeCount() { return anyChangeCount_; }

 private:
  friend class Engine;
  /// This transform and every descendant must rebuild their world values when next read.
  void MarkWorldDirty();
  /// Brings the world values up to date, from the nearest clean ancestor down.
  void UpdateWorld() const;
  void Changed() {
    ++changeCount_;
    ++anyChangeCount_;
    if (!worldDirty_) MarkWorldDirty();
  }

  GameObject& owner_;
  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1.0f};
  unsigned long long changeCount_ = 0;
  static inline unsigned long long anyChangeCount_ = 0;
  // World values, cached until this transform or an ancestor changes (a dirty transform's
  // descendants are all dirty, so a write stops at the first one already marked).
  mutable bool worldDirty_ = true;
  mutable bool inverseValid_ = false;
  mutable Matrix4 world_{1.0f};
  mutable Matrix4 inverseWorld_{1.0f};
  mutable Vector3 worldPosition_{0.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 lossyScale_{1.0f};
};

}  // namespace platform
