/*
 * Plays a controller's state machine on one object: it keeps the parameter values, the running
 * state and, during a transition, the incoming one, and writes their clips to the object. Setters
 * only store values in params_; Evaluate later reads them when it steps the runs, writes the pose,
 * looks for a transition, applies root motion and at the end sends the events. Play and the
 * CrossFade methods change the runs at once, outside that step. The entry points go through
 * EnsureInitialized, because a swapped controller is noticed only there and resets the parameters
 * and runs.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace platform {

DOORSTEP_ENUM(AnimatorUpdateMode) {
  e.Value("Normal", AnimatorUpdateMode::Normal);
  e.Value("AnimatePhysics", AnimatorUpdateMode::AnimatePhysics);
  e.Value("UnscaledTime", AnimatorUpdateMode::UnscaledTime);
}

DOORSTEP_TYPE(Animator) {
  r.Base<Behaviour>();
  r.Field("controller", &Animator::controller);
  r.Field("updateMode", &Animator::updateMode);
  r.Field("applyRootMotion", &Animator::applyRootMotion);
  r.Field("speed", &Animator::speed);
}

namespace {
// Time comparisons forgive this much, so that 60 frames of 1/60 s reach a 1 s mark.
constexpr double kSlack = 1e-6;
// A step never plays more passes of a looping clip than this (a tiny clip and a long step).
constexpr long long kMaxLoopsPerStep = 1000;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}

// 'Name' when the caller gave one, else #id. (Built by appending: GCC 12 warns falsely on
// "literal" + std::string at -O2.)
std::string Label(int id, std::string_view name) {
  std::string out;
  if (name.empty()) return out.append("#").append(std::to_string(id));
  return out.append("'").append(name).append("'");
}

// Cumulative root pose of a run at a state time: a looping clip adds one pass's travel per loop.
void RootAt(const AnimationClip& clip, double time, Vector3& pos, Vector3& euler) {
  const double length = clip.length;
  if (clip.loop) {
    // With a 2 s pass that travels 3 units, time 5 has 2 whole passes behind it: the clip is
    // sampled at 1 s and 6 units are added. The pose keeps growing across the loop point instead
    // of jumping back.
    const double loops = std::floor(time / length);
    Vector3 p0, e0, p1, e1, p, e;
    clip.SampleRoot(0.0f, p0, e0);
    clip.SampleRoot(clip.length, p1, e1);
    clip.SampleRoot(static_cast<float>(time - loops * length), p, e);
    pos = p + static_cast<float>(loops) * (p1 - p0);
    euler = e + static_cast<float>(loops) * (e1 - e0);
  } else {
    clip.SampleRoot(static_cast<float>(std::clamp(time, 0.0, length)), pos, euler);
  }
}

}  // namespace

void Animator::Bind() { bindings_.Bind(controller.get(), transform(), name()); }

void Animator::Rebind() {
  if (EnsureInitialized()) Bind();
}

Animator::~Animator() { LiveSet<Animator>::Leave(*this); }

void Animator::OnEnable() {
  bindings_.Invalidate();
  LiveSet<Animator>::Join(*this);
}

void Animator::OnDisable() { LiveSet<Animator>::Leave(*this); }

// ---- parameters ------------------------------------------------------------------------------

int Animator::StringToHash(std::string_view name) {
  // A 32-bit FNV-1a hash. The arithmetic is unsigned so that overflow wraps, and the cast may give
  // a negative id. The ids in the controller have to come from the same hash, since the by-name
  // calls search with this value.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Compares the controller with the one last set up, so assigning another takes effect at the next
// call, and assigning the same one again resets nothing. Returns false without a controller.
bool Animator::EnsureInitialized() {
  if (controller.get() != initialized_) Initialize();
  return controller != nullptr;
}

// Drops what belonged to the previous controller, including the record of warnings given, then
// copies the parameter defaults. The copies keep the controller's order, because conditions and
// state speeds refer to parameters by index.
void Animator::Initialize() {
  held_ = controller;
  initialized_ = controller.get();
  params_.clear();
  warned_.clear();
  current_ = Run{};
  next_ = Run{};
  transitionElapsed_ = transitionDuration_ = 0;
  bindings_.Clear();
  if (!controller) return;
  for (const AnimatorParameterDef& d : controller->parameters) {
    AnimatorParameter p;
    p.name = d.name;
    p.id = d.id;
    p.type = d.type;
    p.floatValue = d.defaultFloat;
    p.intValue = d.defaultInt;
    p.boolValue = d.defaultBool;
    params_.push_back(std::move(p));
  }
  current_.state = controller->defaultState;
}

// One line per id until the next Initialize, so a mistake repeated each frame does not fill the
// log; a second kind of mistake with the same id stays silent.
void Animator::Warn(int id, const std::string& line) {
  if (warned_.insert(id).second) Log::Warning(line);
}

// The lookup behind the setters and getters: null, with a warning, for a missing controller, an
// unknown id or a wrong type. The text in use is not only for the message: the value GetBool is
// what lets a trigger be read as a bool.
AnimatorParameter* Animator::Param(int id, std::string_view paramName, AnimatorParameterType type, const char* use) {
  const std::string label = Label(id, paramName);
  if (!EnsureInitialized()) {
    Warn(id, "Animator '" + name() + "' has no controller: " + use + " of " + label + " ignored");
    return nullptr;
  }
  for (AnimatorParameter& p : params_) {
    if (p.id != id) continue;
    // A trigger reads as a bool while it is set.
    const bool fits =
        p.type == type || (p.type == AnimatorParameterType::Trigger && std::string_view(use) == "GetBool");
    if (fits) return &p;
    Warn(id, "Animator '" + name() + "': " + use + " on parameter '" + p.name + "', which is a " + TypeName(p.type));
    return nullptr;
  }
  Warn(id, "Animator '" + name() + "': parameter " + label + " does not exist");
  return nullptr;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger is called;
// setting it twice before that counts once.
void Animator::SetTrigger(int id) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Trigger, "SetTrigger")) p->boolValue = true;
}
void Animator::SetTrigger(std::string_view n) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Trigger, "SetTrigger")) p->boolValue = true;
}
void Animator::ResetTrigger(int id) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Trigger, "ResetTrigger")) p->boolValue = false;
}
void Animator::ResetTrigger(std::string_view n) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Trigger, "ResetTrigger")) p->boolValue = false;
}
void Animator::SetBool(int id, bool value) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Bool, "SetBool")) p->boolValue = value;
}
void Animator::SetBool(std::string_view n, bool value) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Bool, "SetBool")) p->boolValue = value;
}
void Animator::SetInteger(int id, int value) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Int, "SetInteger")) p->intValue = value;
}
void Animator::SetInteger(std::string_view n, int value) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Int, "SetInteger")) p->intValue = value;
}

namespace {
// A direct set also clears the damping velocity, so a later damped call starts from rest.
void SetFloatValue(AnimatorParameter& p, float value) {
  p.floatValue = value;
  p.dampVelocity = 0;
}

// One exact step of a critically damped spring towards target (angular frequency 2 / dampTime).
void DampFloat(AnimatorParameter& p, float target, float dampTime, float dt) {
  if (dampTime <= 0.0f) return SetFloatValue(p, target);
  if (dt <= 0.0f) return;
  // Works from the closed formula, so two half steps land where one full step does, apart from
  // rounding. From rest at 0 towards 1 with dampTime 1 and dt 0.5: w is 2, gap -1, k -2 and decay
  // 0.368, giving a value of about 0.264 and a velocity of about 0.736.
  const double w = 2.0 / dampTime;
  const double gap = static_cast<double>(p.floatValue) - target;
  const double v = p.dampVelocity;
  const double decay = std::exp(-w * dt);
  const double k = v + w * gap;
  p.floatValue = static_cast<float>(target + (gap + k * dt) * decay);
  p.dampVelocity = static_cast<float>((v - w * k * dt) * decay);
}
}  // namespace

void Animator::SetFloat(int id, float value) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Float, "SetFloat")) SetFloatValue(*p, value);
}
void Animator::SetFloat(std::string_view n, float value) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Float, "SetFloat")) SetFloatValue(*p, value);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  if (auto* p = Param(id, {}, AnimatorParameterType::Float, "SetFloat")) DampFloat(*p, value, dampTime, deltaTime);
}
void Animator::SetFloat(std::string_view n, float value, float dampTime, float deltaTime) {
  if (auto* p = Param(StringToHash(n), n, AnimatorParameterType::Float, "SetFloat"))
    DampFloat(*p, value, dampTime, deltaTime);
}
bool Animator::GetBool(int id) {
  auto* p = Param(id, {}, AnimatorParameterType::Bool, "GetBool");
  return p && p->boolValue;
}
bool Animator::GetBool(std::string_view n) {
  auto* p = Param(StringToHash(n), n, AnimatorParameterType::Bool, "GetBool");
  return p && p->boolValue;
}
int Animator::GetInteger(int id) {
  auto* p = Param(id, {}, AnimatorParameterType::Int, "GetInteger");
  return p ? p->intValue : 0;
}
int Animator::GetInteger(std::string_view n) {
  auto* p = Param(StringToHash(n), n, AnimatorParameterType::Int, "GetInteger");
  return p ? p->intValue : 0;
}
float Animator::GetFloat(int id) {
  auto* p = Param(id, {}, AnimatorParameterType::Float, "GetFloat");
  return p ? p->floatValue : 0.0f;
}
float Animator::GetFloat(std::string_view n) {
  auto* p = Param(StringToHash(n), n, AnimatorParameterType::Float, "GetFloat");
  return p ? p->floatValue : 0.0f;
}

const std::vector<AnimatorParameter>& Animator::parameters() {
  EnsureInitialized();
  return params_;
}

// Unlike Param it does not warn and accepts any type. The pointer is good only until the next
// Initialize, which rebuilds params_.
const AnimatorParameter* Animator::FindParameter(int id) {
  EnsureInitialized();
  for (const AnimatorParameter& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

// ---- states ----------------------------------------------------------------------------------

int Animator::StateIndex(int hash, std::string_view stateName, const char* use) {
  if (!EnsureInitialized()) {
    Warn(hash, "Animator '" + name() + "': " + use + " without a controller");
    return -1;
  }
  const int index = controller->FindState(hash);
  // Unlike the missing controller above, this is logged at every failed call.
  if (index < 0) {
    const std::string label = Label(hash, stateName);
    Log::Warning("Animator '" + name() + "': " + use + " could not find state " + label);
  }
  return index;
}

// Layers other than 0 are ignored. A running transition is dropped, and the start is a fraction of
// the state's length: 0.5 in a 2 s state starts at 1 s. prevTime equals time, so the jump itself
// does not count as passing an exit time.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (layer != 0) return;
  const int index = StateIndex(StringToHash(stateName), stateName, "Play");
  if (index < 0) return;
  next_ = Run{};
  current_ = Run{};
  current_.state = index;
  current_.time = current_.prevTime = std::max(0.0f, normalizedTime) * static_cast<double>(StateOf(current_).length);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  if (layer != 0) return;
  const int index = StateIndex(stateHash, {}, "Play");
  if (index >= 0) Play(controller->states[index].name, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  CrossFade(StringToHash(stateName), normalizedTransitionDuration, layer, normalizedTimeOffset);
}

void Animator::CrossFade(int stateHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset) {
  if (layer != 0) return;
  const int index = StateIndex(stateHash, {}, "CrossFade");
  if (index < 0) return;
  // A fade asked for during a transition starts from the incoming state, which has to become
  // current first because the length on the next line is then its own. A duration of 0.25 from a 2
  // s state takes 0.5 s.
  if (next_.state >= 0) current_ = next_;
  BeginTransition(index, std::max(0.0f, normalizedTransitionDuration) * StateOf(current_).length, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
  CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float normalizedTimeOffset) {
  if (layer != 0) return;
  const int index = StateIndex(stateHash, {}, "CrossFadeInFixedTime");
  if (index < 0) return;
  if (next_.state >= 0) current_ = next_;
  BeginTransition(index, std::max(0.0f, seconds), normalizedTimeOffset);
}

void Animator::BeginTransition(int destination, double durationSeconds, float normalizedOffset) {
  Run run;
  run.state = destination;
  run.time = run.prevTime =
      std::max(0.0f, normalizedOffset) * static_cast<double>(controller->states[destination].length);
  // Too short to blend: the switch is made at once and next_ is emptied, so IsInTransition stays
  // false.
  if (durationSeconds <= kSlack) {
    current_ = run;
    next_ = Run{};
    return;
  }
  if (!bindings_.bound()) Bind();
  bindings_.Snapshot();
  next_ = run;
  transitionElapsed_ = 0;
  transitionDuration_ = durationSeconds;
}

AnimatorStateInfo Animator::InfoOf(const Run& run) const {
  AnimatorStateInfo info;
  if (!controller || run.state < 0) return info;
  const AnimatorStateDef& s = StateOf(run);
  info.name = s.name;
  info.shortNameHash = s.nameHash;
  info.length = s.length;
  info.loop = s.loop;
  info.speed = StateSpeed(s);
  // Not wrapped at 1: 5 s into a looping 2 s state reads 2.5, two whole passes and a half.
  info.normalizedTime = static_cast<float>(run.time / s.length);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (layer != 0 || !EnsureInitialized()) return {};
  return InfoOf(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
  if (layer != 0 || !EnsureInitialized()) return {};
  return InfoOf(next_);
}

bool Animator::IsInTransition(int layer) { return layer == 0 && EnsureInitialized() && next_.state >= 0; }

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) {
  if (!IsInTransition(layer)) return {};
  return {transitionWeight(), static_cast<float>(transitionDuration_)};
}

float Animator::transitionWeight() {
  if (!EnsureInitialized() || next_.state < 0 || transitionDuration_ <= 0) return 0.0f;
  return static_cast<float>(std::clamp(transitionElapsed_ / transitionDuration_, 0.0, 1.0));
}

// ---- evaluation ------------------------------------------------------------------------------

float Animator::StateSpeed(const AnimatorStateDef& state) const {
  float s = state.speed;
  // An index outside params_, such as -1, leaves the state's own speed unscaled.
  if (state.speedParameter >= 0 && state.speedParameter < static_cast<int>(params_.size()))
    s *= params_[state.speedParameter].floatValue;
  return s;
}

// Moves one run forward by dt and collects the events passed and the root motion covered, without
// touching the transform or sending anything; Evaluate does that once both runs are blended.
void Animator::Advance(Run& run, double dt, std::vector<const AnimationEvent*>& events, Vector3& dPos,
                       Vector3& dEuler) {
  const AnimatorStateDef& state = StateOf(run);
  const double step = dt * std::max(0.0f, StateSpeed(state));
  const double from = run.time;
  const double to = from + step;
  run.prevTime = from;
  run.time = to;
  const bool inclusive = run.fresh;
  run.fresh = false;
  dPos = Vector3(0.0f);
  dEuler = Vector3(0.0f);
  if (state.clip < 0) return;
  const AnimationClip& clip = controller->clips[state.clip];
  if (clip.HasRootMotion()) {
    Vector3 p0, e0, p1, e1;
    RootAt(clip, from, p0, e0);
    RootAt(clip, to, p1, e1);
    dPos = p1 - p0;
    dEuler = e1 - e0;
  }
  if (clip.events.empty()) return;
  // An event fires in the step whose span (from, to] holds its time; the span of a state's first
  // step includes its start.
  const double lo = from + (inclusive ? -kSlack : kSlack);
  // After a state's first step the slack shifts both ends alike, so an event is not sent twice:
  // with an event at 1 s, a step ending at 0.9999999 already sends it, and the next one starts its
  // search after 1 s.
  const double hi = to + kSlack;
  long long firstLoop = 0, lastLoop = 0;
  if (clip.loop) {
    firstLoop = static_cast<long long>(std::floor(lo / clip.length));
    lastLoop = std::min(firstLoop + kMaxLoopsPerStep, static_cast<long long>(std::floor(hi / clip.length)));
  }
  for (long long loop = firstLoop; loop <= lastLoop; ++loop)
    for (const AnimationEvent& e : clip.events) {
      // An event at 0.5 s in a looping 2 s clip falls due at 0.5, 2.5, 4.5 and so on; without
      // looping only pass 0 is searched.
      const double at = static_cast<double>(loop) * clip.length + e.time;
      if ((inclusive ? at >= lo : at > lo) && at <= hi) events.push_back(&e);
    }
}

// A state that does not loop stays ready from exitTime on. For a looping one with exitTime 0.75, a
// step from 1.7 to 1.8 passes compares floor(1.05) with floor(0.95) and succeeds, while the next
// step to 1.9 fails. If the conditions do not hold in that step, the exit waits for the next pass.
bool Animator::ExitTimeReached(const Run& run, float exitTime) const {
  const AnimatorStateDef& s = StateOf(run);
  const double now = run.time / s.length;
  if (now + kSlack < exitTime) return false;
  if (!s.loop) return true;
  // A looping state offers its exit once per pass, in the step that crosses exitTime + k.
  const double before = run.prevTime / s.length;
  return run.time > run.prevTime && std::floor(now - exitTime + kSlack) > std::floor(before - exitTime + kSlack);
}

// All conditions must hold, and an empty list holds, which lets a transition go by exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter& p = params_[c.parameter];
    const float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.intValue) : p.floatValue;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.boolValue; break;
      case AnimatorConditionMode::IfNot: ok = !p.boolValue; break;
      case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
      case AnimatorConditionMode::Less: ok = value < c.threshold; break;
      // The threshold is stored as a float, so it is rounded before the comparison with the whole
      // number.
      case AnimatorConditionMode::Equals: ok = p.intValue == static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: ok = p.intValue != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers that the chosen transition tests; others stay set for a later
// transition.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (params_[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].boolValue = false;
}

// Starts at most one transition. Those from any state come before the current state's own, and
// within each list the first that fits wins, so their order in the controller is their priority.
bool Animator::CheckTransitions() {
  if (next_.state >= 0) return false;  // transitions are not interrupted by other transitions
  const AnimatorTransition* chosen = nullptr;
  for (const AnimatorTransition& t : controller->anyStateTransitions) {
    if (t.destination == current_.state && !t.canTransitionToSelf) continue;
    if (ConditionsHold(t)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen)
    for (const AnimatorTransition& t : StateOf(current_).transitions) {
      if (t.hasExitTime && !ExitTimeReached(current_, t.exitTime)) continue;
      if (ConditionsHold(t)) {
        chosen = &t;
        break;
      }
    }
  if (!chosen) return false;
  ConsumeTriggers(*chosen);
  const double duration = chosen->fixedDuration ? chosen->duration : chosen->duration * StateOf(current_).length;
  BeginTransition(chosen->destination, duration, chosen->offset);
  return true;
}

void Animator::WriteCurves() {
  if (!bindings_.bound()) Bind();
  const auto play = [&](const Run& run) { return AnimatorBindings::ClipPlay{StateOf(run).clip, run.time}; };
  if (next_.state < 0) {
    bindings_.Write(*controller, play(current_), nullptr, 1.0f);
  } else {
    const AnimatorBindings::ClipPlay next = play(next_);
    bindings_.Write(*controller, play(current_), &next, transitionWeight());
  }
}

void Animator::ApplyRootMotion(const Vector3& localDelta, const Vector3& eulerDelta, double dt) {
  Transform& t = transform();
  const Quaternion rotation = t.rotation();
  // Turns the clip's local step into world space. The deltas, target pose and velocity are stored
  // before the hooks below run, so they are up to date when OnAnimatorMove is called.
  deltaPosition_ = rotation * localDelta;
  deltaRotation_ = Quat::Euler(eulerDelta);
  rootPosition_ = t.position() + deltaPosition_;
  rootRotation_ = glm::normalize(rotation * deltaRotation_);
  velocity_ = dt > 0 ? deltaPosition_ / static_cast<float>(dt) : Vector3(0.0f);

  // The receivers are looked up once per change of the object's components, not every frame.
  if (rootReceiversVersion_ != gameObject().componentsVersion()) {
    rootReceiversVersion_ = gameObject().componentsVersion();
    rootReceivers_.clear();
    for (auto& c : gameObject().components())
      if (auto* b = c->AsBehaviour(); b && b != this && !b->isDestroyed()) {
        // A class takes root motion by registering OnAnimatorMove as a by-name method.
        const TypeInfo* info = b->typeInfo();
        rootReceivers_.push_back({b, info && info->FindMethod("OnAnimatorMove")});
      }
  }
  bool taken = false;
  // Components are freed only at the end of a frame, so every cached pointer is valid here; a hook
  // that adds or destroys one changes the version and the next call looks again.
  for (std::size_t i = 0; i < rootReceivers_.size(); ++i) {
    const RootMotionReceiver r = rootReceivers_[i];
    Behaviour* b = r.behaviour;
    if (b->isDestroyed() || !b->isActiveAndEnabled()) continue;
    // Noted before the call, so a receiver that throws still keeps the animator from moving the
    // object.
    if (r.takes) taken = true;
    try {
      b->OnAnimatorMove();
    } catch (const std::exception& e) {
      Log::Error("OnAnimatorMove of " + b->name() + " threw: " + e.what());
    } catch (...) {
      Log::Error("OnAnimatorMove of " + b->name() + " threw: an unknown exception");
    }
  }
  const bool moved = localDelta != Vector3(0.0f) || eulerDelta != Vector3(0.0f);
  if (applyRootMotion && !taken && moved) t.SetPositionAndRotation(rootPosition_, rootRotation_);
}

void Animator::Evaluate(float deltaTime) {
  if (!EnsureInitialized()) return;
  // The collected events are pointers into this controller's clips, so it has to outlive the loop
  // at the end.
  const std::shared_ptr<AnimatorController> keep = controller;  // events may swap the controller
  const double dt = std::max(0.0, static_cast<double>(deltaTime) * std::max(0.0f, speed));

  std::vector<const AnimationEvent*> events;
  Vector3 dPos, dEuler;
  Advance(current_, dt, events, dPos, dEuler);
  // Both runs advance during a transition, and events of both are sent. The root motion is mixed
  // by the transition's weight: 0.3 s into a 0.5 s transition the incoming state counts for 0.6.
  if (next_.state >= 0) {
    Vector3 nPos, nEuler;
    Advance(next_, dt, events, nPos, nEuler);
    transitionElapsed_ += dt;
    const float w = transitionWeight();
    dPos = Vec::Lerp(dPos, nPos, w);
    dEuler = Vec::Lerp(dEuler, nEuler, w);
    // The incoming state becomes current before the transition check, so a finished transition can
    // be followed by another in the same step.
    if (transitionElapsed_ + kSlack >= transitionDuration_) {
      current_ = next_;
      next_ = Run{};
    }
  }
  // The pose at the new time first, so that a state left now still shows its last frame; then
  // the start of whatever a transition switched to.
  WriteCurves();
  if (CheckTransitions()) WriteCurves();
  ApplyRootMotion(dPos, dEuler, dt);
  for (const AnimationEvent* e : events) {
    // Events go out last, with pose and root motion already handled. A handler may destroy the
    // object, and then the remaining events are dropped.
    if (gameObject().isDestroyed()) break;
    gameObject().SendMessage(e->function, e->argument);
  }
}

}  // namespace platform
