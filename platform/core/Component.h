#pragma once
// A part attached to a scene object; behaviours and engine components (colliders, renderers) derive from it.
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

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

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool destroyed_ = false;
};

}  // namespace platform
