#pragma once
// The physics world plugged into the frame: steps bodies and delivers trigger hooks.
#include <memory>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;
class PhysicsWorld;

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// Syncs kinematic bodies and moved colliders from their transforms, steps the world once
  /// by exactly fixedDeltaTime, writes dynamic bodies back, then sends trigger hooks.
  void PhysicsStep(float fixedDeltaTime) override;
  /// Places the new scene's colliders, so that its first query or step does not.
  void SceneBuilt() override;

  PhysicsWorld& world() { return *world_; }
  /// Physics steps run so far.
  long long stepCount() const { return stepCount_; }

  /// The engine's physics system, or nullptr.
  static PhysicsSystem* Of(const Engine& engine);

 private:
  std::unique_ptr<PhysicsWorld> world_;
  long long stepCount_ = 0;
};

}  // namespace platform
