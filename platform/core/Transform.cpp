#include "platform/core/Transform.h"

#include <cassert>

#include "platform/core/GameObject.h"

namespace platform {

std::weak_ptr<void> Transform::AliveToken() const { return owner_.AliveToken(); }

void Transform::SetLocalPosition(const Vector3& p) { localPosition_ = p; ++changeCount_; }
void Transform::SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); ++changeCount_; }
void Transform::SetLocalScale(const Vector3& s) { localScale_ = s; ++changeCount_; }
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& pos) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(const Quaternion& q) {
  Transform* p = parent();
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
  Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1.0f), localScale_);
  Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
  return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 dir = worldPoint - position();
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  Quaternion delta = Quat::Euler(eulerDegrees);
  if (worldSpace)
    SetRotation(delta * rotation());
  else
    SetLocalRotation(localRotation_ * delta);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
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

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* c : current->owner_.children())
      if (c->name() == part) { next = &c->transform(); break; }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

}  // namespace platform
