/*
 * Reads curves at a given time and gathers the root-motion ones into a position and a rotation.
 * Keys have to be sorted by time, since Evaluate finds its pair by binary search.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace platform {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than time; the returns above guarantee that it exists and has a key before
  // it. Keys at 0, 1 and 2 with time 1 give the pair 1 and 2.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (constant || b.time <= a.time) return a.value;
  return Mathf::LerpUnclamped(a.value, b.value, (time - a.time) / (b.time - a.time));
}

static bool IsRoot(CurveProperty p) { return p >= CurveProperty::RootPositionX && p <= CurveProperty::RootRotationZ; }

bool AnimationClip::HasRootMotion() const {
  return std::any_of(curves.begin(), curves.end(), [](const CurveBinding& c) { return IsRoot(c.property); });
}

void AnimationClip::SampleRoot(float time, Vector3& position, Vector3& eulerDegrees) const {
  position = Vector3(0.0f);
  eulerDegrees = Vector3(0.0f);
  for (const CurveBinding& c : curves) {
    if (!IsRoot(c.property)) continue;
    const float v = c.curve.Evaluate(time);
    // Relies on the six root values standing together in the enum, position before rotation:
    // RootRotationY gives 4 and so goes to eulerDegrees[1].
    const int axis = static_cast<int>(c.property) - static_cast<int>(CurveProperty::RootPositionX);
    if (axis < 3)
      position[axis] = v;
    else
      eulerDegrees[axis - 3] = v;
  }
}

}  // namespace platform
