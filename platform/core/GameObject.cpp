/*
 * Changes a scene object's state and calls the engine for its side of the work. Both ways of
 * adding a component end in Attach, which takes ownership of it. A successful change of parent or
 * a new component also advances the counters that callers compare to see whether a cached lookup
 * is stale.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.OnActiveChanged(*this);
}

bool GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  // The world pose depends on the parent, so it has to be read before ReparentObject replaces that
  // parent.
  const Vector3 worldPos = transform_.position();
  const Quaternion worldRot = transform_.rotation();
  const Vector3 worldScale = transform_.lossyScale();
  if (!engine_.ReparentObject(*this, newParent)) return false;
  ++anyHierarchyChangeCount_;
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vector3 parentScale = newParent ? newParent->transform_.lossyScale() : Vector3(1.0f);
    // Divides per axis: world scale 2 under parent scale 4 gives local 0.5. The lower bound keeps
    // a zero parent scale from dividing by zero.
    transform_.SetLocalScale(worldScale / glm::max(parentScale, Vector3(1e-6f)));
  }
  return true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // The owner is set before the engine hears of the component, because Component::GetComponent
  // goes through gameObject_.
  ref.gameObject_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  ++anyHierarchyChangeCount_;
  engine_.OnComponentAdded(ref);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
  if (!info || !info->create) {
    Log::Error("AddComponent: unknown component type " + std::string(typeName));
    return nullptr;
  }
  auto component = info->create();
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

bool GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
  bool received = false;
  // Collect first: a receiver may add or remove components.
  std::vector<Behaviour*> receivers;
  for (auto& c : components_)
    if (auto* b = c->AsBehaviour())
      if (!b->isDestroyed() && b->typeInfo() && b->typeInfo()->FindMethod(method)) receivers.push_back(b);
  // CallMethod stands left of || so that it still runs once received is true; the other order
  // would stop at the first success.
  for (Behaviour* b : receivers) received = b->CallMethod(method, arg) || received;
  if (receivers.empty()) Log::Error("SendMessage " + std::string(method) + " has no receiver!");
  return received;
}

}  // namespace platform
