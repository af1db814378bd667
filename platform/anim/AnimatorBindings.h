#pragma once
// What an animator's clips write: the transforms, flags and component fields their curves name,
// found once from the controller, then written from the clips' values (blended in a transition).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace platform {

class Transform;

class AnimatorBindings {
 public:
  /// Where a state's clip is being played: its index in the controller (-1 for none) and the
  /// seconds played in the state.
  struct ClipPlay {
    int clip = -1;
    double time = 0;
  };

  AnimatorBindings();
  ~AnimatorBindings();
  AnimatorBindings(const AnimatorBindings&) = delete;
  AnimatorBindings& operator=(const AnimatorBindings&) = delete;

  /// Finds every target below root again; a curve whose target is missing is logged once
  /// (naming animatorName) and never written. Without a controller there is nothing to bind.
  void Bind(const AnimatorController* controller, Transform& root, std::string_view animatorName);
  /// Forgets the targets (a new controller).
  void Clear();
  /// The targets may have moved (the animator came back to life): bind again before the next use.
  void Invalidate() { bound_ = false; }
  bool bound() const { return bound_; }

  /// Keeps every target's value now, which a transition blends away from where the next state
  /// has no curve.
  void Snapshot();
  /// Writes the current state's clip values, or during a transition the blend towards next by
  /// weight (flags switch at half way).
  void Write(const AnimatorController& controller, const ClipPlay& current, const ClipPlay* next, float weight);

 private:
  struct Target;
  std::vector<std::unique_ptr<Target>> targets_;
  std::vector<std::vector<int>> clipCurveOf_;  // [clip][target] -> curve index or -1
  std::vector<float> snapshot_;                // target values when the transition began
  bool bound_ = false;
};

}  // namespace platform
