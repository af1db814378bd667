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
  std::weak_ptr<void> AliveToken() const { return token_; }

 private:
  std::shared_ptr<void> token_ = std::make_shared<char>(0);
};

}  // namespace platform
