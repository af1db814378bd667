/*
 * Turns a camera's transform and lens fields into view and projection matrices, and chains the two
 * to place a world point in the viewport. Nothing is cached, so a changed field or transform
 * counts from the next call.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(Camera) {
  r.Field("fieldOfView", &Camera::fieldOfView);
  r.Field("nearClipPlane", &Camera::nearClipPlane);
  r.Field("farClipPlane", &Camera::farClipPlane);
  r.Field("backgroundColor", &Camera::backgroundColor);
}

Camera::~Camera() { LiveSet<Camera>::Leave(*this); }

Camera* Camera::main() {
  for (Camera* c : All())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Depth scaling divides by far minus near, so far is kept beyond near: near 0.3 with far 0.1
  // gives far 0.3003.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  const float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
  return glm::perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = ProjectionMatrix(aspect) * view;
  // clip.w is zero for a point level with the camera, and dividing by it would give infinities.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

}  // namespace platform
