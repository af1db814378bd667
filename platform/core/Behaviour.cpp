/*
 * Gives behaviours their enabled switch, their coroutines and calls by method name, leaving the
 * timing to the engine's routine scheduler and delayed calls. Names are looked up in the type
 * registry under the object's actual class, so a method must be registered before it can be
 * started, invoked or called by name. Routines started here are also listed in routines_ as weak
 * pointers, which lets StopAllCoroutines find them without keeping them alive.
 */
#include "platform/core/Behaviour.h"

#include <algorithm>
#include <typeindex>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the engine is told, so whatever it runs in response reads the new value.
  enabled_ = enabled;
  gameObject().engine().OnEnabledChanged(*this);
}

// typeid on *this gives the derived class, such as AudioSource, not Behaviour. Callers handle the
// null result of an unregistered class.
const TypeInfo* Behaviour::typeInfo() const { return TypeRegistry::Instance().Find(std::type_index(typeid(*this))); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!routine.valid()) return {};
  // The enabled flag is not checked: a disabled behaviour on an active object can still start a
  // routine.
  if (!gameObject().activeInHierarchy() || isDestroyed()) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  // Drops finished routines, so the list does not grow with every start.
  std::erase_if(routines_, [](const std::weak_ptr<RoutineState>& w) {
    auto s = w.lock();
    return !s || s->finished;
  });
  auto& scheduler = gameObject().engine().routines();
  auto state = scheduler.Add(*this, std::move(routine));
  if (!state) return {};
  // Listed before its first run, so that it can stop itself (or be stopped) right away.
  routines_.push_back(state);
  scheduler.RunFirst(*state);
  return RoutineHandle(state);
}

RoutineHandle Behaviour::StartCoroutine(std::string_view method, const MethodArg& arg) {
  const TypeInfo* info = typeInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m || !m->returnsRoutine) {
    Log::Error("StartCoroutine: " + std::string(info ? info->name : "an unregistered class") +
               " has no routine named " + std::string(method));
    return {};
  }
  // The registered call starts the routine; the newest routine of this behaviour is it.
  const std::size_t before = routines_.size();
  m->call(*this, arg);
  if (routines_.size() > before && !routines_.back().expired()) return RoutineHandle(routines_.back());
  return {};
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  auto s = handle.state().lock();
  // A handle to a finished and freed routine, or to one owned by another behaviour, is ignored.
  if (s && s->owner == this) gameObject().engine().routines().Stop(*s);
}

void Behaviour::StopAllCoroutines() {
  auto& scheduler = gameObject().engine().routines();
  for (auto& w : routines_)
    if (auto s = w.lock()) scheduler.Stop(*s);
  routines_.clear();
}

namespace {
// Looks the name up when the call is scheduled, so a misspelt one is reported right away and not
// after the delay.
bool CheckInvokable(const Behaviour& b, std::string_view method) {
  const TypeInfo* info = b.typeInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m) {
    Log::Error("Trying to Invoke method: " + std::string(info ? info->name : b.name()) + "." + std::string(method) +
               " couldn't be called.");
    return false;
  }
  return true;
}
}  // namespace

void Behaviour::Invoke(std::string_view method, float delay) {
  if (!CheckInvokable(*this, method)) return;
  gameObject().engine().delayedCalls().Schedule(*this, std::string(method), delay, -1.0f);
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float interval) {
  if (!CheckInvokable(*this, method)) return;
  // Invoke passes -1 for a call that does not repeat, so a negative interval is raised to 0 here
  // to stay distinct from it.
  gameObject().engine().delayedCalls().Schedule(*this, std::string(method), delay, std::max(0.0f, interval));
}

void Behaviour::CancelInvoke() { gameObject().engine().delayedCalls().CancelAll(*this); }
void Behaviour::CancelInvoke(std::string_view method) { gameObject().engine().delayedCalls().Cancel(*this, method); }
bool Behaviour::IsInvoking() const { return gameObject().engine().delayedCalls().IsPending(*this); }
bool Behaviour::IsInvoking(std::string_view method) const {
  return gameObject().engine().delayedCalls().IsPending(*this, method);
}

bool Behaviour::CallMethod(std::string_view method, const MethodArg& arg) {
  const TypeInfo* info = typeInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m) {
    Log::Error("No method " + std::string(method) + " on " + std::string(info ? info->name : name()));
    return false;
  }
  const ArgKind given = ArgKindOf(arg);
  // An Int is accepted by a method that takes a Float, but a Float is refused by one that takes an
  // Int.
  const bool fits = given == m->arg || (m->arg == ArgKind::Float && given == ArgKind::Int);
  if (!fits) {
    Log::Error("Method " + info->name + "." + m->name + " takes " + std::string(ArgKindName(m->arg)) +
               ", called with " + std::string(ArgKindName(given)));
    return false;
  }
  m->call(*this, arg);
  return true;
}

}  // namespace platform
