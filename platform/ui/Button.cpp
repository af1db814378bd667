/*
 * Runs a button press: Click checks that the button may be pressed, then InvokeOnClick calls the
 * scene bindings and after them the code listeners. Each binding is resolved at the moment of the
 * press, from its target object to one receiving component, and the method is then called by name.
 * Every call is guarded on its own, so one failure does not stop the rest.
 */
#include "platform/ui/Button.h"

#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
namespace {

// The class itself or one of its registered bases carries the name.
bool IsOfType(const Behaviour& b, const std::string& typeName) {
  // Walks from the class to its bases by registered name; a base missing from the registry ends
  // the walk with no match.
  for (const TypeInfo* info = b.typeInfo(); info;) {
    if (info->name == typeName) return true;
    info = info->base ? TypeRegistry::Instance().Find(*info->base) : nullptr;
  }
  return false;
}

// Picks the first live behaviour in component order. A binding that names a component matches by
// type alone, without checking for the method; one that names none takes the first behaviour whose
// type has the method.
Behaviour* Receiver(const GameObject& target, const ClickBinding& binding) {
  for (const auto& c : target.components()) {
    auto* b = c->AsBehaviour();
    if (!b || b->isDestroyed()) continue;
    if (!binding.component.empty()) {
      if (IsOfType(*b, binding.component)) return b;
    } else if (const TypeInfo* info = b->typeInfo(); info && info->FindMethod(binding.method)) {
      return b;
    }
  }
  return nullptr;
}

// Stops exceptions here, logging them under the given name, so that the caller's loop goes on.
template <class F>
void Guarded(const std::string& what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(what + " threw: " + e.what());
  } catch (...) {
    Log::Error(what + " threw an unknown exception");
  }
}

}  // namespace

DOORSTEP_TYPE(Button) {
  r.Field("onClick", &Button::onClick);
  r.Field("interactable", &Button::interactable);
}

int Button::AddListener(std::function<void()> listener) {
  // Ids start at 1 and count up without reuse, so removing an old id cannot hit a newer listener.
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::IsInteractable() const {
  return isActiveAndEnabled() && interactable && CanvasGroup::StateAt(gameObject()).interactable;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  InvokeOnClick();
  return true;
}

void Button::InvokeOnClick() {
  // Copies: a called method may edit the bindings or the listeners.
  const std::vector<ClickBinding> bindings = onClick;
  const std::string self = "Button " + name();
  for (const ClickBinding& binding : bindings) {
    GameObject* target = binding.target.get();
    if (!target || target->isDestroyed()) {
      Log::Warning(self + ": onClick target of " + binding.method + " is gone");
      continue;
    }
    Behaviour* receiver = Receiver(*target, binding);
    if (!receiver) {
      if (!binding.component.empty())
        Log::Error(self + ": no " + binding.component + " on " + target->name());
      else
        Log::Error(self + ": no method " + binding.method + " on " + target->name());
      continue;
    }
    Guarded(self + " onClick " + binding.method, [&] { receiver->CallMethod(binding.method, binding.Arg()); });
  }
  // Copied only after the bindings ran: a listener that a binding adds or removes counts for this
  // press, while a change made by a listener counts from the next.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners) Guarded(self + " onClick listener", l.call);
}

}  // namespace platform
