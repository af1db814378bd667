#pragma once
// A part attached to a scene object; behaviours and engine components (colliders, renderers) derive from it.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  bool isDestroyed() const { return destroyed_; }
  /// This component as a behaviour, or null: the engine asks on every hierarchy change, and a
  /// cast that fails walks the whole class chain.
  virtual Behaviour* AsBehaviour() { return nullptr; }

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool destroyed_ = false;
};

/// The component as T, or null. A class nothing derives from is told by its type alone, which
/// costs a compare where a failed cast walks the component's whole class chain.
template <class T>
T* ComponentAs(Component& c) {
  if constexpr (std::is_final_v<T>)
    return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
  else
    return dynamic_cast<T*>(&c);
}

}  // namespace platform
