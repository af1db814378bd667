#pragma once
// The rule that picks what stands between the camera and what it must keep in view, to be drawn see-through.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Camera;
class Transform;

/// Decides per drawn thing from its box alone, so it works the same on single meshes and on
/// batches of them: a thing hides part of a focus when, seen from the camera, its outline
/// overlaps the outline of the focus (a standing figure and the ground around it) and its centre
/// lies nearer the camera than the focus's centre. Things that stay low hide nothing worth seeing
/// through, and the focus's own parts are never picked.
class SeeThrough {
 public:
  /// Things whose top stays below this height above a focus's feet are never picked (kerbs,
  /// pavements, low edging): the player sees over them.
  static constexpr float kLowestThatHides = 0.5f;

  /// Every live CameraFocus, seen by the camera through a view of this width / height.
  SeeThrough(const Camera& camera, float aspect);
  /// A view given by its matrices, without a focus yet.
  SeeThrough(const Matrix4& viewProjection, const Vector3& eye, const Vector3& forward);

  /// Something to keep in view: a figure standing at feet, height tall, and the ground within
  /// radius of it. owner (optional) and everything under it are its own parts.
  void AddFocus(const Vector3& feet, float radius, float height, const Transform* owner = nullptr);
  bool empty() const { return foci_.empty(); }

  /// True for the transform of a focus's owner or anything under it.
  bool IsFocusPart(const Transform& transform) const;
  /// True when a mesh whose vertices span localMin..localMax, placed by model, hides part of a
  /// focus from the camera.
  bool Hides(const Vector3& localMin, const Vector3& localMax, const Matrix4& model) const;

 private:
  struct Focus {
    Vector3 feet;
    float depth = 0;             // of its middle, along the camera's forward axis
    std::vector<Vector2> shape;  // its outline on the screen, convex, in clip-space x, y
    const Transform* owner = nullptr;
  };
  bool Project(const Vector3& world, Vector2& out) const;

  Matrix4 viewProjection_;
  Vector3 eye_;
  Vector3 forward_;
  std::vector<Focus> foci_;
};

}  // namespace platform
