#pragma once
// Base of scene objects and components: a liveness token that references can watch.
#include <memory>

namespace platform {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// Expires when the object is freed; Ref<T> holds it weakly.
  std::weak_ptr<void> AliveToken() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }

 private:
  // Made when first asked for: most objects (a scene check's probes above all) are never watched.
  // No two threads use an object at once (a worker that calls back is joined first), so this
  // needs no lock.
  mutable std::shared_ptr<void> token_;
};

}  // namespace platform
