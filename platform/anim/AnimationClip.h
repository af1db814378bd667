#pragma once
// A key-framed animation: curves on transforms, component fields and flags, and timed events.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

/// What a curve drives on its target object.
enum class CurveProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  /// Root motion: never written to a transform, turned into the animator's deltas instead.
  RootPositionX,
  RootPositionY,
  RootPositionZ,
  RootRotationX,
  RootRotationY,
  RootRotationZ,
  /// A registered scene field of a component, a number or bool (`field` may reach into a
  /// vector, colour or record: "color.a").
  ComponentField,
  /// The enabled flag of a behaviour.
  ComponentEnabled,
  /// The active flag of the target object.
  ObjectActive,
};

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  float value = 0;
};

/// Linear between keys (or holding each key until the next when `constant`); the first and
/// last values hold outside the keys.
struct AnimationCurve {
  std::vector<Keyframe> keys;
  bool constant = false;
  float Evaluate(float time) const;
};

struct CurveBinding {
  std::string path;  // child path from the animator's object, "" for the object itself
  CurveProperty property = CurveProperty::LocalPositionX;
  std::string component;  // registered type name (ComponentField, ComponentEnabled)
  std::string field;      // field path (ComponentField)
  AnimationCurve curve;
};

/// Calls `function` on the animator's object (as a named message) when the clip passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string function;
  MethodArg argument;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  bool HasRootMotion() const;
  /// Root curves at a clip time (axes without a curve read 0).
  void SampleRoot(float time, Vector3& position, Vector3& eulerDegrees) const;
};

}  // namespace platform
