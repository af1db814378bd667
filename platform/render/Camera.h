#pragma once
// A perspective view of the scene; the live one tagged "MainCamera" is what the window shows.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/LiveSet.h"

namespace platform {

class Camera : public Behaviour {
 public:
  ~Camera() override;

  /// Vertical opening angle in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.55f, 0.70f, 0.85f, 1.0f};

  /// The first live camera tagged "MainCamera", in the order cameras came alive; nullptr if none.
  static Camera* main();
  /// Every live camera, in the order they came alive.
  static const std::vector<Camera*>& All() { return LiveSet<Camera>::All(); }

  /// World to view space. The world is left-handed (+z forward); GL's view space looks down −z,
  /// so z is flipped here: looking along +z, +x lands on the right of the screen.
  Matrix4 worldToCameraMatrix() const;
  /// GL clip space for a viewport of the given width / height.
  Matrix4 ProjectionMatrix(float aspect) const;
  /// x, y in 0..1 from the bottom left of the view; z the distance in front of the camera
  /// (negative behind it).
  Vector3 WorldToViewportPoint(const Vector3& world, float aspect) const;

  void OnEnable() override { LiveSet<Camera>::Join(*this); }
  void OnDisable() override { LiveSet<Camera>::Leave(*this); }
};

}  // namespace platform
