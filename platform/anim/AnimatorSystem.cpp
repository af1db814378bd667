/*
 * Steps animators from two hooks, one per physics step and one per frame. Both run the same loop
 * over a fresh copy of the live list and differ only in the function that picks each animator's
 * time step.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Time.h"

namespace platform {

template <class Pick>
void AnimatorSystem::AdvanceAll(Pick pick) {
  LiveSet<Animator>::CopyAll(live_);
  for (Animator* a : live_) {
    // An earlier animator's event may have switched this one off.
    if (!a->isActiveAndEnabled() || a->isDestroyed()) continue;
    const float dt = pick(*a);
    // A negative step means this hook does not drive the animator; a zero step still evaluates it.
    if (dt >= 0.0f) a->Evaluate(dt);
  }
}

AnimatorSystem::AnimatorSystem() { AnimatorController::RegisterLoader(); }

void AnimatorSystem::BeforePhysicsStep(float fixedDeltaTime) {
  AdvanceAll(
      [&](const Animator& a) { return a.updateMode == AnimatorUpdateMode::AnimatePhysics ? fixedDeltaTime : -1.0f; });
}

void AnimatorSystem::AdvanceFrame(float deltaTime) {
  AdvanceAll([&](const Animator& a) {
    switch (a.updateMode) {
      case AnimatorUpdateMode::Normal: return deltaTime;
      case AnimatorUpdateMode::UnscaledTime: return Time::unscaledDeltaTime();
      case AnimatorUpdateMode::AnimatePhysics: break;
    }
    return -1.0f;
  });
}

}  // namespace platform
