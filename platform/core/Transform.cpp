/*
 * Stores each object's local position, rotation and scale and derives the world values from them
 * on demand. A local write goes through Changed, which leaves the transform and its descendants
 * dirty; the next world read runs UpdateWorld, which rebuilds from the nearest clean ancestor down
 * and caches the result. World setters convert their argument into the parent's space and finish
 * in the local setters, so both kinds of write invalidate the same way. Parent and child links are
 * held by the GameObject, and the hierarchy methods here walk them through it.
 */
#include "platform/core/Transform.h"

#include <cassert>

#include "platform/core/GameObject.h"

namespace platform {

std::weak_ptr<void> Transform::AliveToken() const { return owner_.AliveToken(); }

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Kept at unit length because mat4_cast treats it as a pure rotation; any other length would
  // distort the world matrix.
  localRotation_ = glm::normalize(q);
  Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Changed();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::MarkWorldDirty() {
  ++anyChangeCount_;
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->worldDirty_ = true;
    t->inverseValid_ = false;
    // A child already dirty is skipped with its whole subtree, which is dirty too. That holds
    // because UpdateWorld never cleans a transform while leaving an ancestor dirty.
    for (GameObject* c : t->owner_.children())
      if (!c->transform().worldDirty_) stack.push_back(&c->transform());
  }
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Without recursion: a chain of objects may be far deeper than the stack.
  std::vector<const Transform*> chain;
  // Collected from this transform upwards and replayed in reverse, since a child needs its
  // parent's finished values. With root, a and b all dirty, the chain is b, a, root and the
  // rebuild order root, a, b.
  for (const Transform* t = this; t && t->worldDirty_; t = t->parent()) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = **it;
    const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition_) * glm::mat4_cast(t.localRotation_) *
                          glm::scale(Matrix4(1.0f), t.localScale_);
    if (const Transform* p = t.parent()) {
      t.world_ = p->world_ * local;
      t.worldPosition_ = Vector3(p->world_ * Vector4(t.localPosition_, 1.0f));
      t.worldRotation_ = glm::normalize(p->worldRotation_ * t.localRotation_);
      // Multiplied per axis: a parent scale of (2, 1, 1) and a local scale of (3, 1, 1) give (6,
      // 1, 1).
      t.lossyScale_ = p->lossyScale_ * t.localScale_;
    } else {
      t.world_ = local;
      t.worldPosition_ = t.localPosition_;
      t.worldRotation_ = t.localRotation_;
      t.lossyScale_ = t.localScale_;
    }
    t.worldDirty_ = false;
    // The inverse belongs to the old world matrix, so worldToLocalMatrix must compute it again.
    t.inverseValid_ = false;
  }
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return lossyScale_;
}

void Transform::SetPosition(const Vector3& pos) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(const Quaternion& q) {
  Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse goes on the left to solve for
  // the local one.
  SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
  SetPosition(pos);
  SetRotation(q);
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }

Vector3 Transform::forward() const { return rotation() * Vec::forward; }
Vector3 Transform::right() const { return rotation() * Vec::right; }
Vector3 Transform::up() const { return rotation() * Vec::up; }
void Transform::SetForward(const Vector3& direction) { SetRotation(Quat::LookRotation(direction, Vec::up)); }

Matrix4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // Inverted only when asked for, then kept until the world matrix changes. An inverse exists only
  // while no scale up the chain is zero.
  if (!inverseValid_) {
    inverseWorld_ = glm::inverse(world_);
    inverseValid_ = true;
  }
  return inverseWorld_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
// The w of 0 drops the translation, where TransformPoint's w of 1 keeps it.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 dir = worldPoint - position();
  // A target at the transform's own position gives no direction, so the rotation stays as it was.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  Quaternion delta = Quat::Euler(eulerDegrees);
  // The side of the product picks the axes: delta on the left turns about the world's, delta on
  // the right about the object's own.
  if (worldSpace)
    SetRotation(delta * rotation());
  else
    SetLocalRotation(localRotation_ * delta);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  // The delta is rotated but not scaled, so a local (0, 0, 1) moves one world unit even on an
  // object scaled by 5.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  return owner_.SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return t;
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform& Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount() && "Transform::GetChild: index out of range");
  return owner_.children()[static_cast<std::size_t>(index)]->transform();
}

// Each part is matched against direct children only, and the first child with that name is taken
// without going back to try a later namesake. For "a/b" the first pass takes a and leaves "b"; the
// second finds no slash, takes b and empties the path. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* c : current->owner_.children())
      if (c->name() == part) {
        next = &c->transform();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

}  // namespace platform
