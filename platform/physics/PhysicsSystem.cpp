/*
 * Owns the physics world and forwards engine calls to it.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::PhysicsStep(float fixedDeltaTime) {
  world_->Step(fixedDeltaTime);
  // Counted after the step, so during Step the count covers finished steps only.
  ++stepCount_;
}

void PhysicsSystem::SceneBuilt() { world_->PlacePending(); }

PhysicsSystem* PhysicsSystem::Of(const Engine& engine) { return engine.GetSystem<PhysicsSystem>(); }

}  // namespace platform
