#pragma once
// A subsystem (input, physics, animation, audio, drawing, scene loading) plugged into the frame.

namespace platform {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame step 1: read input, dispatch UI presses.
  virtual void ReadInput() {}
  /// Inside each physics step, after every FixedUpdate and before the world steps.
  virtual void BeforePhysicsStep(float /*fixedDeltaTime*/) {}
  /// Inside each physics step: advance the world and deliver trigger hooks.
  virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
  /// Frame step 7: animators and audio advance by the scaled frame time.
  virtual void AdvanceFrame(float /*deltaTime*/) {}
  /// Frame step 9 (window mode).
  virtual void Draw() {}
  /// Frame step 11, after deferred destruction (scene replacement happens here).
  virtual void EndOfFrame() {}
  /// A scene's objects are built and awake, before their first frame: what a system would
  /// otherwise set up at the scene's first use is done here, with the loading.
  virtual void SceneBuilt() {}
};

}  // namespace platform
