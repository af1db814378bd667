#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
template <class Pick>
void AdvanceAll(Pick pick) {
  if (!Engine::Exists()) return;
  for (Animator* a : Engine::Current().FindObjectsOfType<Animator>()) {
    // An earlier animator's event may have switched this one off.
    if (!a->isActiveAndEnabled() || a->isDestroyed()) continue;
    const float dt = pick(*a);
    if (dt >= 0.0f) a->Evaluate(dt);
  }
}
}  // namespace

AnimatorSystem::AnimatorSystem() { AnimatorController::RegisterLoader(); }

void AnimatorSystem::BeforePhysicsStep(float fixedDeltaTime) {
  AdvanceAll([&](const Animator& a) {
    return a.updateMode == AnimatorUpdateMode::AnimatePhysics ? fixedDeltaTime : -1.0f;
  });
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
