#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below, and the flags gate presses.
//
// Only a live (enabled and active) group has an effect. Groups nest: alphas multiply and the
// flags must hold in every group up to the canvas, or up to a group with ignoreParentGroups.
#include "platform/core/Behaviour.h"

namespace platform {

class CanvasGroup : public Behaviour {
 public:
  /// 0..1 (values outside are held at the limits when read through effectiveAlpha()).
  float alpha = 1.0f;
  /// Buttons and joysticks below accept presses.
  bool interactable = true;
  /// Graphics below can be hit by a pointer at all (when false, pointers pass through them).
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float effectiveAlpha() const;

  /// The combined state of every live group on the object and its ancestors.
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State StateAt(const GameObject& object);
};

}  // namespace platform
