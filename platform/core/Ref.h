#pragma once
// A reference to a scene object or component that reads as null once its target is freed.
#include <cassert>
#include <memory>

namespace platform {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) token_ = target->AliveToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or nullptr when there is none or it has been freed.
  T* get() const { return token_.expired() ? nullptr : target_; }
  T* operator->() const {
    T* t = get();
    assert(t && "Ref: the referenced object is gone; test the Ref before using it");
    return t;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace platform
