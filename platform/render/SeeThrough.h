#pragma once
// The rule that picks what stands between the camera and what it must keep in view, to be drawn see-through.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Camera;
class Transform;

/// A thing is see-through when it crosses a line of sight from the camera to a focus: to a point
/// of the figure standing there, or to open ground within the focus's radius. Ground inside a
/// solid (a house he stands beside) is nobody's ground and is left out, so a house behind him
/// stays solid. Things whose top stays low hide nothing worth seeing through, and the focus's own
/// parts are never picked.
///
/// Every decision is made from one box, so it works the same on single meshes and on batches of
/// them: first offer every solid box to Exclude (ground inside it is dropped), then ask Hides.
class SeeThrough {
 public:
  /// Things whose top stays below this height above a focus's feet are never picked (kerbs,
  /// pavements, low edging): the player sees over them.
  static constexpr float kLowestThatHides = 0.5f;

  /// Every live CameraFocus, seen from the camera.
  explicit SeeThrough(const Camera& camera);
  /// Seen from an eye, without a focus yet.
  explicit SeeThrough(const Vector3& eye);

  /// Something to keep in view: a figure standing at feet, height tall, and the ground within
  /// radius of it. owner (optional) and everything under it are its own parts.
  void AddFocus(const Vector3& feet, float radius, float height, const Transform* owner = nullptr);
  bool empty() const { return foci_.empty(); }

  /// True for the transform of a focus's owner or anything under it.
  bool IsFocusPart(const Transform& transform) const;
  /// Drops the ground points inside a solid whose vertices span localMin..localMax, placed by model.
  void Exclude(const Vector3& localMin, const Vector3& localMax, const Matrix4& model);
  /// True when such a mesh crosses a line of sight from the eye to a focus.
  bool Hides(const Vector3& localMin, const Vector3& localMax, const Matrix4& model) const;

  /// The points kept in view (figure first, then open ground), for tests and tools.
  std::vector<Vector3> SightPoints() const;

 private:
  struct Focus {
    float lowest = 0;  // a thing whose top is below this hides nothing here
    std::vector<Vector3> figure, ground;
    Vector3 groundMin{0.0f}, groundMax{0.0f};  // around its ground points
    const Transform* owner = nullptr;
  };
  void Grow(const Vector3& p);

  Vector3 eye_;
  std::vector<Focus> foci_;
  Vector3 boundsMin_, boundsMax_;  // around the eye and every point: a quick test for things far off
};

}  // namespace platform
