#pragma once
// A scene object: name, tag, layer, active flag, transform, parent and children, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// 0..31; values outside are clamped.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// Its own flag and every ancestor's are on (and it is not destroyed).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isDestroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Refuses (and logs) a parent that would make a cycle.
  bool SetParent(GameObject* newParent, bool worldPositionStays = true);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Adds a registered class by name; logs an error and returns nullptr when there is none.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->isDestroyed())
        if (T* t = ComponentAs<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->isDestroyed())
        if (T* t = ComponentAs<T>(*c)) out.push_back(t);
    return out;
  }
  /// This object first, then descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Moves on whenever a component is added or destroyed, so a lookup can be cached against it.
  unsigned long long componentsVersion() const { return componentsVersion_; }
  /// Moves on whenever any object takes a new parent or a component is added to any object, so a
  /// cache of who belongs to whom can tell in one compare that nothing changed.
  static unsigned long long anyHierarchyChangeCount() { return anyHierarchyChangeCount_; }

  /// Calls the method of that name on every behaviour of this object that registers one
  /// (enabled or not); logs "SendMessage NAME has no receiver!" when none does.
  bool SendMessage(std::string_view method, const MethodArg& arg = {});

  Engine& engine() const { return engine_; }

 private:
  friend class Engine;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* c : children_) c->CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool survivesLoads_ = false;
  bool freeing_ = false;
  bool childrenToCompact_ = false;
  unsigned long long componentsVersion_ = 0;
  static inline unsigned long long anyHierarchyChangeCount_ = 0;
  std::size_t indexInEngine_ = 0;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace platform
