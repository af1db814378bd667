#pragma once
// Advances every live animator in the order they came alive: with the frame, or inside each physics step.
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {

class Animator;

class AnimatorSystem : public EngineSystem {
 public:
  /// Also makes sure the "AnimatorController" asset loader is registered.
  AnimatorSystem();
  /// Animators in AnimatePhysics mode, by the physics step.
  void BeforePhysicsStep(float fixedDeltaTime) override;
  /// Normal animators by the scaled frame time, UnscaledTime ones by the unscaled frame time.
  void AdvanceFrame(float deltaTime) override;

 private:
  template <class Pick>
  void AdvanceAll(Pick pick);
  std::vector<Animator*> live_;
};

}  // namespace platform
