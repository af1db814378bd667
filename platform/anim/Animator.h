#pragma once
// Plays an animator controller on its object: parameters by id, states, transitions, clips, events, root motion.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatorBindings.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;

enum class AnimatorUpdateMode {
  Normal = 0,          // frame step 7, by the scaled frame time
  AnimatePhysics = 1,  // inside each physics step, by the physics step
  UnscaledTime = 2,    // frame step 7, by the unscaled frame time (animates while paused)
};

class Animator : public Behaviour {
 public:
  /// FNV-1a (32-bit) of the name's bytes, read as a signed int: the id of a parameter or state,
  /// the same on every run and machine.
  static int StringToHash(std::string_view name);

  // Scene-configured.
  std::shared_ptr<AnimatorController> controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Without a behaviour on the object that takes root motion, move the transform by it.
  bool applyRootMotion = false;
  /// Multiplies the time the animator advances by (0 freezes it).
  float speed = 1.0f;

  // Parameters. An unknown id or a write of the wrong kind logs one line (once per id) and does nothing.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value);
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value);
  /// Sets the value at once (and stops any damping motion).
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  /// Moves the parameter towards value as a critically damped spring with angular frequency
  /// 2 / dampTime (a per-parameter velocity is kept), stepped exactly over deltaTime seconds:
  /// from rest, the gap left after t seconds is (1 + 2t/dampTime) e^(-2t/dampTime) of the start
  /// gap (0.41 at t = dampTime, under 0.0005 at 5 dampTime), with no overshoot. A dampTime of 0
  /// or less sets the value at once; a deltaTime of 0 or less changes nothing.
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  bool GetBool(int id);
  bool GetBool(std::string_view name);
  int GetInteger(int id);
  int GetInteger(std::string_view name);
  float GetFloat(int id);
  float GetFloat(std::string_view name);
  /// Every parameter with its current value, in the controller's order.
  const std::vector<AnimatorParameter>& parameters();
  /// nullptr when the controller has no such parameter (never logs).
  const AnimatorParameter* FindParameter(int id);

  // States (layer 0 is the only layer; other layers read as empty).
  /// Jumps to the state at once, at the given normalized time; ends any transition.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
  void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
  /// Starts a transition to the state lasting normalizedTransitionDuration lengths of the
  /// current state; a transition under way is cut short (its next state becomes the current one).
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = 0,
                 float normalizedTimeOffset = 0.0f);
  void CrossFade(int stateHash, float normalizedTransitionDuration, int layer = 0, float normalizedTimeOffset = 0.0f);
  /// The same over a duration in seconds.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = 0,
                            float normalizedTimeOffset = 0.0f);
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = 0, float normalizedTimeOffset = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
  /// The state being blended in; empty when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0);
  bool IsInTransition(int layer = 0);
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0);
  /// Weight of the next state in the blend (0 when not in a transition).
  float transitionWeight();

  // Root motion of the last evaluation.
  /// World-space movement, and the rotation relative to the object's own axes.
  const Vector3& deltaPosition() const { return deltaPosition_; }
  const Quaternion& deltaRotation() const { return deltaRotation_; }
  /// Where root motion puts the object: its position and rotation at the evaluation plus the deltas.
  const Vector3& rootPosition() const { return rootPosition_; }
  const Quaternion& rootRotation() const { return rootRotation_; }
  /// deltaPosition per second.
  const Vector3& velocity() const { return velocity_; }

  /// Advances by deltaTime seconds (times speed) and evaluates: transitions, clip curves, root
  /// motion and OnAnimatorMove, then animation events. The animator system calls this; tests may too.
  void Evaluate(float deltaTime);
  /// Finds the objects and fields the clips animate again (after the hierarchy changed).
  void Rebind();
  bool hasController() const { return controller != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

 private:
  /// A behaviour beside the animator that hears OnAnimatorMove, and whether its class takes the
  /// root motion itself; rebuilt when the object's components change.
  struct RootMotionReceiver {
    Behaviour* behaviour = nullptr;
    bool takes = false;
  };
  std::vector<RootMotionReceiver> rootReceivers_;
  unsigned long long rootReceiversVersion_ = ~0ull;

  struct Run {
    int state = -1;
    double time = 0;      // seconds played in the state (its speed applied)
    double prevTime = 0;  // before the last advance
    bool fresh = true;    // not advanced since entered
  };
  bool EnsureInitialized();
  void Initialize();
  AnimatorParameter* Param(int id, std::string_view name, AnimatorParameterType type, const char* use);
  void Warn(int id, const std::string& line);
  const AnimatorStateDef& StateOf(const Run& run) const { return controller->states[run.state]; }
  float StateSpeed(const AnimatorStateDef& state) const;
  void Advance(Run& run, double dt, std::vector<const AnimationEvent*>& events, Vector3& dPos, Vector3& dEuler);
  bool ExitTimeReached(const Run& run, float exitTime) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  bool CheckTransitions();
  void BeginTransition(int destination, double durationSeconds, float normalizedOffset);
  int StateIndex(int hash, std::string_view name, const char* use);
  AnimatorStateInfo InfoOf(const Run& run) const;
  void Bind();
  void WriteCurves();
  void ApplyRootMotion(const Vector3& localDelta, const Vector3& eulerDelta, double dt);

  const AnimatorController* initialized_ = nullptr;
  std::shared_ptr<AnimatorController> held_;
  std::vector<AnimatorParameter> params_;
  Run current_;
  Run next_;
  double transitionElapsed_ = 0;
  double transitionDuration_ = 0;
  std::unordered_set<int> warned_;

  AnimatorBindings bindings_;

  Vector3 deltaPosition_{0.0f};
  Quaternion deltaRotation_{1, 0, 0, 0};
  Vector3 rootPosition_{0.0f};
  Quaternion rootRotation_{1, 0, 0, 0};
  Vector3 velocity_{0.0f};
};

}  // namespace platform
