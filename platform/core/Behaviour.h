#pragma once
// A game-logic component: an enabled flag, the lifecycle hooks, routines and by-name calls.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace platform {

class Collider;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  Behaviour* AsBehaviour() final { return this; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Live: enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  // Lifecycle hooks, called by the engine in scene order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The frame hooks' defaults tell the engine that the class has none, so it stops calling them.
  virtual void Update() { missingHooks_ |= kNoUpdate; }
  virtual void LateUpdate() { missingHooks_ |= kNoLateUpdate; }
  virtual void FixedUpdate() { missingHooks_ |= kNoFixedUpdate; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// After each evaluation of an animator on this object that applies root motion.
  virtual void OnAnimatorMove() {}
  /// When the application goes to the background (true: minimised, focus lost, a scripted
  /// "pause") or comes back (false), at frame step 1; live behaviours only, in scene order.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

  /// Runs the routine at once up to its first wait. Logs an error and does nothing when the
  /// object is not active in the hierarchy.
  RoutineHandle StartCoroutine(Routine routine);
  /// Starts a registered routine-returning method by name.
  RoutineHandle StartCoroutine(std::string_view method, const MethodArg& arg = {});
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  /// Calls the registered method `method` after `delay` scaled seconds.
  void Invoke(std::string_view method, float delay);
  /// Calls it after `delay`, then every `interval` scaled seconds until cancelled.
  void InvokeRepeating(std::string_view method, float delay, float interval);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  /// Calls a registered method by name; logs an error and returns false when there is none or
  /// the argument does not fit.
  bool CallMethod(std::string_view method, const MethodArg& arg = {});
  /// The registered class of this behaviour (nullptr when it is not registered).
  const TypeInfo* typeInfo() const;

 private:
  friend class Engine;
  bool enabled_ = true;
  bool live_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyNotified_ = false;
  static constexpr unsigned char kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
  unsigned char missingHooks_ = 0;
  std::vector<std::weak_ptr<RoutineState>> routines_;
};

}  // namespace platform
